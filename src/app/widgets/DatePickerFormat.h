#pragma once
// A date picker kept left to right in a window that reads from the right.
#include <QDateTimeEdit>
#include <QString>

// Lays the picker out left to right and gives it the format as written. While the application
// reads from the right, Qt stores a picker's sections in reverse order ("ss:mm:HH yyyy/dd/MM"),
// which a picker laid out left to right shows as "13:28:08 2026/16/12"; the reversed form
// handed back is stored reversed again, in the written order.
inline void setLeftToRightFormat(QDateTimeEdit *picker, const QString &format)
{
    picker->setLayoutDirection(Qt::LeftToRight);
    picker->setDisplayFormat(format);
    if (picker->displayFormat() != format)
        picker->setDisplayFormat(picker->displayFormat());
}
