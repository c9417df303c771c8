/*
 * Reads a statement amount as the exact decimal when the text is a plain number, and falls back to
 * the lenient double reading otherwise.
 */
#include "model/StatementAmount.h"

#include "support/LenientText.h"

Decimal StatementAmount::read(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Decimal();
    if (const std::optional<Decimal> exact = Decimal::parse(trimmed))
        return *exact;
    const Decimal lenient = Decimal::fromDouble(LenientText::doubleValue(trimmed));
    // A NaN from the fallback counts as 0.
    return lenient.isNaN() ? Decimal() : lenient;
}
