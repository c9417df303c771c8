#pragma once
// The loader of the login data's delimited form. The payload is cut into sections at 0x07,
// numbered from 0; a section into rows at 0x06; a row into columns at 0x05, numbered from 0.
// There is no escaping, count or terminator. Each section the session keeps has a reader below;
// the others are passed over.
//
// Every column is read leniently (LenientText); a column the row does not reach leaves its
// field at the record's starting value. A row that cannot be filed (too short to hold its key)
// is skipped and counted, and the reader goes on with the next row.
#include "session/LoginDataCollections.h"

#include <QStringView>

// The sections of the delimited form the session keeps, by their place in the payload.
enum class LoginDataSection : int {
    UserInfo = 0,
    ProductInfo = 1,
    ItemTypes = 2,
    SessionSettings = 3,
    Items = 4,
    Groups = 5,
    GroupInstruments = 6,
    Accounts = 8,
    LoginInfo = 16,
    Resources = 19,
    CurrencyList = 20,
    TradeCurrencies = 21,
};

class DelimitedLoginDataLoader {
public:
    static constexpr QChar MessageInnerTagSeperatorfou{0x07}; // between sections
    static constexpr QChar MessageInnerTagSeperatorthr{0x06}; // between rows
    static constexpr QChar MessageInnerTagSeperatortw{0x05};  // between columns

    explicit DelimitedLoginDataLoader(LoginDataCollections &data) : data_(data) {}

    // Reads every section of the payload in order. A null payload reads nothing; an empty one
    // is an empty user section.
    void FillWireDetails(QStringView payload);

    // The section readers, one per kept section.
    void FillWireUserInfoDetails(QStringView section);
    void FillWireProductInfoDetails(QStringView section);
    void FillWireItemType(QStringView section);
    void FillWireSessionSettingCollection(QStringView section);
    void FillWireItemDetails(QStringView section);
    void FillWireGroupDetails(QStringView section);
    void FillWireGroupInstruments(QStringView section);
    void FillWireAccountDetails(QStringView section);
    void FillWireLoginInfoDetails(QStringView section);
    void fillResourceDetails(QStringView section);
    void fillCurrencyListDetails(QStringView section);
    void fillTradeCurrencyDetails(QStringView section);

    // Rows skipped because they could not be filed (too short for their key, or settings of a
    // group that is not loaded), over the whole payload; the loader logs their count once.
    int skippedRows() const { return skippedRows_; }

private:
    void readSection(LoginDataSection section, QStringView text);
    // The readers of the two long sections, over the section that starts at `from`: each reads
    // rows until one ends at the section separator or at `end`, and returns where it stopped.
    const char16_t *readItemRows(const char16_t *from, const char16_t *end);
    const char16_t *readGroupInstrumentRows(const char16_t *from, const char16_t *end);
    void linkTradeCurrencies();

    LoginDataCollections &data_;
    int skippedRows_ = 0;
};
