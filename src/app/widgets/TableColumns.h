/*
 * Names each table's columns by the language key of its title, one struct per table, with one
 * constant per column. A column shown in several tables repeats the same key, e.g. the account
 * (0012) and the symbol (0011). The _OP, _PO, _CO, _SP and _WL suffixes keep same-named constants
 * apart when more than one struct is in use. As static constexpr arrays, each constant has a
 * single definition however many files include this header.
 */
#pragma once
// The column identifiers (language keys of their titles) of the order and instrument tables. The
// live tables and the statement's tables of the same records share them, so a column keeps one
// name and one title wherever it shows.

// The open positions.
struct OpenPositionColumns {
    // The record's own id column. Each table's id has its own key, except that the working and
    // cancelled orders share 0070.
    static constexpr char POSITIONID_OP[] = "0317";
    // Every order table uses the same account key, so the account column's title never differs
    // between them.
    static constexpr char ACCOUNT_OP[] = "0012";
    static constexpr char SYMBOL_OP[] = "0011";
    static constexpr char QUANTITY_OP[] = "0027";
    // The buy/sell column shares 0020 with the TYPE columns of the other order tables, so it
    // carries the same title.
    static constexpr char BS_OP[] = "0020";
    static constexpr char OPENPRICE_OP[] = "0318";
    static constexpr char CURRENTPRICE_OP[] = "0147";
    // Shares 0319 with PROFIT_SP, so an open position's profit and a settlement's profit carry one
    // title.
    static constexpr char PL_OP[] = "0319";
    // The take-profit and stop-loss keys here are the same as TAKEPROFIT_PO and STOPLOSS_PO in the
    // working orders.
    static constexpr char TP_OP[] = "0233";
    static constexpr char SL_OP[] = "0234";
    static constexpr char VALIDITY_OP[] = "0132";
    static constexpr char COMMISSION_OP[] = "0275";
    static constexpr char MARGIN_OP[] = "0128";
    static constexpr char STORAGE_OP[] = "0432";
    static constexpr char CONFIRMEDTIME_OP[] = "0137";
    static constexpr char VALUEDATE_OP[] = "0478";
    static constexpr char EXPIRYDATE_OP[] = "0483";
};

// The working orders.
struct PendingOrderColumns {
    // The same key as PENDINGID_CO, so an order keeps one id title whether it is working or
    // cancelled.
    static constexpr char PENDINGID_PO[] = "0070";
    static constexpr char ACCOUNT_PO[] = "0012";
    static constexpr char SYMBOL_PO[] = "0011";
    // The ordered and remaining quantities have keys of their own; neither uses the 0027 that the
    // other tables' QUANTITY columns share.
    static constexpr char ORDERQUANTITY_PO[] = "0328";
    static constexpr char REMAININGQUANTITY_PO[] = "0071";
    static constexpr char TYPE_PO[] = "0020";
    static constexpr char ORDERTYPE_PO[] = "0028";
    static constexpr char PRICE_PO[] = "0232";
    static constexpr char TAKEPROFIT_PO[] = "0233";
    static constexpr char STOPLOSS_PO[] = "0234";
    // The current price is 0147 here and in CURRENTPRICE_OP.
    static constexpr char CURRENTPRICE_PO[] = "0147";
    static constexpr char RELATEDPOSITION_PO[] = "0287";
    static constexpr char TIMEINFORCE_PO[] = "0337";
    static constexpr char VALIDITY_PO[] = "0132";
    static constexpr char ORDERTIME_PO[] = "0326";
};

// The cancelled orders.
struct CancelledOrderColumns {
    static constexpr char ACCOUNT_CO[] = "0012";
    static constexpr char SYMBOL_CO[] = "0011";
    static constexpr char QUANTITY_CO[] = "0027";
    static constexpr char TYPE_CO[] = "0020";
    static constexpr char ORDERTYPE_CO[] = "0028";
    static constexpr char PRICE_CO[] = "0232";
    static constexpr char PENDINGID_CO[] = "0070";
    static constexpr char VALIDITY_CO[] = "0132";
    static constexpr char CANCELLEDTIME_CO[] = "0495";
};

// The settlements.
struct SettledPositionColumns {
    // A settlement's own id column. OPENID_SP and CLOSEID_SP have different keys from it and from
    // each other.
    static constexpr char SETTLEDID_SP[] = "0148";
    static constexpr char ACCOUNT_SP[] = "0012";
    static constexpr char SYMBOL_SP[] = "0011";
    static constexpr char QUANTITY_SP[] = "0027";
    static constexpr char TYPE_SP[] = "0020";
    // The open price repeats OPENPRICE_OP's key, while the settled price has its own.
    static constexpr char OPENPRICE_SP[] = "0318";
    static constexpr char SETTLEDPRICE_SP[] = "0077";
    static constexpr char PROFIT_SP[] = "0319";
    static constexpr char COMMISSION_SP[] = "0275";
    static constexpr char STORAGE_SP[] = "0432";
    static constexpr char VALIDITY_SP[] = "0132";
    static constexpr char OPENID_SP[] = "0323";
    static constexpr char CLOSEID_SP[] = "0324";
    static constexpr char OPENTIME_SP[] = "0325";
    static constexpr char SETTLEDTIME_SP[] = "0151";
    static constexpr char OTHERCHARGES_SP[] = "0439";
    static constexpr char RATE_SP[] = "0434";
    static constexpr char ACCOUNTCURRENCYRATE_SP[] = "0830";
};

// The watchlist (the type picture's title is "i").
struct WatchlistColumns {
    // The picture column's key is "0", not a four-digit key like the other columns.
    static constexpr char ITEMTYPEIMG_WL[] = "0";
    static constexpr char SYMBOL_WL[] = "0011";
    static constexpr char BID_WL[] = "0192";
    static constexpr char ASK_WL[] = "0193";
    static constexpr char SPREAD_WL[] = "0130";
    static constexpr char OPEN_WL[] = "10987";
    static constexpr char HIGH_WL[] = "0195";
    static constexpr char LOW_WL[] = "0196";
    static constexpr char PREVIOUSCLOSE_WL[] = "0376";
    static constexpr char LAST_WL[] = "0194";
    // The type as text is a separate column from the picture column ITEMTYPEIMG_WL, with a key of
    // its own.
    static constexpr char ITEMTYPE_WL[] = "0199";
    static constexpr char NAME_WL[] = "0021";
    static constexpr char TIME_WL[] = "0153";
    static constexpr char STATUS_WL[] = "0144";
    static constexpr char TRADINGSTATUS_WL[] = "0514";
};
