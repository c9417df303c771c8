#pragma once
// The rights of the users mapped to the broker's accounts, as its data server keeps them: it
// answers the user-map query ("getusermapwithmyaccount", tag 34 the account) from them and
// applies a change of rights ("addedituac", tag 159 "user 0x05 account 0x05 rights 0x05 0x06"),
// answering "success", or "failure" while changes are refused. The handlers run on the data
// server's thread; the table is guarded.
#include "BrokerDataServer.h"
#include "SampleLoginData.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

class BrokerAccessRights {
public:
    struct Map {
        QString userId, accountId, userName;
        int rights = 0;
    };

    BrokerAccessRights();
    // The sample's accounts held by its user, each with two other users mapped to it: 1002 with
    // "View Trade" (3), 1003 with "Close Only" (2); and the holder himself with "Trade" (1).
    static BrokerAccessRights forSample(const SampleLoginData &sample);

    void setRights(const Map &map);
    // The rights of the user on the account; 0 when the user is not mapped to it.
    int rights(const QString &accountId, const QString &userId) const;
    void setRefuseChanges(bool refuse);
    // The answers to the two contexts on the data server, from now on.
    void install(BrokerDataServer &server);

private:
    struct State {
        mutable std::mutex mutex;
        QList<Map> maps;
        bool refuse = false;
    };
    std::shared_ptr<State> state_;
};
