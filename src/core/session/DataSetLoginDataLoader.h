#pragma once
// The loader of the login data's data-set form: the tables of the data-set walk (DataSetReader)
// loaded into the reference collections, one loader per table, each record read through its
// description (LoginDataLayouts). Columns are found by name once per table; a missing column
// leaves its field as it was, and a list row updates the record already filed under its key in
// place, or files a new one.
#include "protocol/DataSetReader.h"
#include "session/LoginDataCollections.h"

class DataSetLoginDataLoader {
public:
    explicit DataSetLoginDataLoader(LoginDataCollections &data) : data_(data) {}

    // Loads the login-data tables in dependency order: user, product, accounts, groups,
    // instrument types, instruments, per-group instrument settings, session settings. A
    // missing table is passed over.
    void FillTableDetails(const DataSetTables &tables);

    // One loader per table; each reads the table's rows in document order.
    void FillUserInfoDetails(const DataSetTable &table);
    void FillProductInfoDetails(const DataSetTable &table);
    void FillAccountDetails(const DataSetTable &table);
    void FillGroupDetails(const DataSetTable &table);
    void FillItemType(const DataSetTable &table);
    void FillItemDetails(const DataSetTable &table);
    void FillGroupInstruments(const DataSetTable &table);
    void FillSessionSettingCollection(const DataSetTable &table);

    // Rows skipped because they lacked their key or named a group that is not loaded.
    int skippedRows() const { return skippedRows_; }

private:
    LoginDataCollections &data_;
    int skippedRows_ = 0;
};
