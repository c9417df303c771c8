#pragma once
// The images of the network status, drawn in code and looked up by their file names
// ("Network_Speed_Excellent.png" ... "network-status-offline.png"); an unknown name gives a
// null pixmap.
#include <QPixmap>
#include <QString>

class NetworkStatusImages {
public:
    static QPixmap pixmap(const QString &name);
};
