#pragma once
// The login data the loopback broker answers a login with: one set of records written in either
// form the terminal reads (delimited sections, or an XML data set). The records are public so a
// test or the broker can adjust them (the ports of its price stream and data server, above all)
// before writing.
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/ItemType.h"
#include "model/LoginInfoMessage.h"
#include "model/ResourceDetails.h"
#include "model/SessionSettings.h"
#include "model/TradeCurrency.h"
#include "model/UserInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

class SampleLoginData {
public:
    // A small market: energy, metal, currency and index instruments, two trading groups with
    // settings for every instrument, two accounts in two currencies, three trading sessions,
    // login messages and resource links. Dates are display texts ("MM/dd/yyyy HH:mm:ss").
    static SampleLoginData standard();
    // The standard user, groups, accounts and sessions with `instruments` generated instruments
    // and `groupInstruments` per-group settings spread over as many groups as that takes.
    static SampleLoginData scaled(int instruments, int groupInstruments);

    // The sections of the delimited form, 0 to 21.
    QString delimited() const;
    // The data-set form: a <NewDataSet> document with one element per row.
    QString dataSet() const;
    // What message 33 carries in tag 1050: Base64 of a 4-byte length prefix followed by the
    // zlib stream of the text's UTF-8 bytes.
    static QString packed(const QString &text);

    UserInfo user;
    int32_t productId = 0;
    QList<ItemType> types;
    QList<SessionSettings> sessions;
    QList<ItemDetails> instruments;
    QList<GroupDetails> groups; // each with its GroupInstrumentCollection filled
    QList<AccountDetails> accounts;
    QList<LoginInfoMessage> loginMessages;
    QList<ResourceDetails> resources;
    QList<CurrenyList> currencyList;
    QList<TradeCurrency> tradeCurrencies;
};
