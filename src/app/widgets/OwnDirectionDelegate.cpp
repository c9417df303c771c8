/*
 * Runs the base delegate's display text through ownDirectionRun before it is drawn.
 */
#include "widgets/OwnDirectionDelegate.h"

#include "widgets/BidiText.h"

QString OwnDirectionDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    return ownDirectionRun(QStyledItemDelegate::displayText(value, locale));
}
