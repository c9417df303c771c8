#pragma once
// The loader of the login data's data-set form: the tables of the data-set walk (DataSetReader)
// loaded into the reference collections, one loader per table. Columns are found by name; a
// missing column leaves its field as it was, and a list row updates the record already filed
// under its key in place, or files a new one.
#include "protocol/DataSetReader.h"
#include "session/LoginDataCollections.h"

class DataSetLoginDataLoader {
public:
    explicit DataSetLoginDataLoader(LoginDataCollections &data) : data_(data) {}

    // Loads the login-data tables in dependency order: user, product, accounts, groups,
    // instrument types, instruments, per-group instrument settings, session settings. A
    // missing table is passed over.
    void FillTableDetails(const DataSetTables &tables);

    void FillUserInfoDetails(const DataSetRow &row);
    void FillProductInfoDetails(const DataSetRow &row);
    void FillAccountDetails(const DataSetRow &row);
    void FillGroupDetails(const DataSetRow &row);
    void FillItemType(const DataSetRow &row);
    void FillItemDetails(const DataSetRow &row);
    void FillGroupInstruments(const DataSetRow &row);
    void FillSessionSettingCollection(const DataSetRow &row);

    // Rows skipped because they lacked their key or named a group that is not loaded.
    int skippedRows() const { return skippedRows_; }

private:
    LoginDataCollections &data_;
    int skippedRows_ = 0;
};
