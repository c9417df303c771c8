#pragma once
// The transaction codes the funds history searches by: each the name listed to the user (as the
// broker writes it, in every language), a colon and the code the data server knows. "All" first.
#include <QStringList>

namespace TransactionCodes {

inline const QStringList &entries()
{
    static const QStringList list{QStringLiteral("All:#DWR"),
                                  QStringLiteral("Deposit Money:DEP"),
                                  QStringLiteral("Withdraw Money:WID"),
                                  QStringLiteral("Opening Deposit:ODE"),
                                  QStringLiteral("Closing Withdrawal:CWI"),
                                  QStringLiteral("MarginCall Deposit:MCD"),
                                  QStringLiteral("Waiver:WAV"),
                                  QStringLiteral("Adjustments:ADJ"),
                                  QStringLiteral("Processing Charges:PCH"),
                                  QStringLiteral("Tax Refund Daily:TRD"),
                                  QStringLiteral("Tax Refund Monthly:TRM")};
    return list;
}

// The code every search without a chosen code sends.
inline QString allCodes()
{
    return QStringLiteral("#DWR");
}

} // namespace TransactionCodes
