#pragma once
// What the demo registration form sends: the session turns it into the registration request.
#include <QString>

struct DemoRegistration {
    QString name;
    QString email;
    QString telephone;
    QString country;
    QString deposit;
    bool newsletter = false;
};
