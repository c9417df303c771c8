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
    void FillWireUserInfoDetails(QStringView section);          // 0
    void FillWireProductInfoDetails(QStringView section);       // 1
    void FillWireItemType(QStringView section);                 // 2
    void FillWireSessionSettingCollection(QStringView section); // 3
    void FillWireItemDetails(QStringView section);              // 4
    void FillWireGroupDetails(QStringView section);             // 5
    void FillWireGroupInstruments(QStringView section);         // 6
    void FillWireAccountDetails(QStringView section);           // 8
    void FillWireLoginInfoDetails(QStringView section);         // 16
    void fillResourceDetails(QStringView section);              // 19
    void fillCurrencyListDetails(QStringView section);          // 20
    void fillTradeCurrencyDetails(QStringView section);         // 21

    // Rows skipped because they could not be filed (too short for their key, or settings of a
    // group that is not loaded), over the whole payload; the loader logs their count once.
    int skippedRows() const { return skippedRows_; }

private:
    void readSection(int index, QStringView section);
    // The readers of the two long sections, over the section that starts at `from`: each reads
    // rows until one ends at the section separator or at `end`, and returns where it stopped.
    const char16_t *readItemRows(const char16_t *from, const char16_t *end);
    const char16_t *readGroupInstrumentRows(const char16_t *from, const char16_t *end);
    void linkTradeCurrencies();

    LoginDataCollections &data_;
    int skippedRows_ = 0;
};
