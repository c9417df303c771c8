/*
 * Keeps the loopback broker's table of user-to-account rights and serves it over two data-server
 * contexts. The table, its mutex and the refuse flag live in one State held by a shared pointer.
 * Copies of the object and the handlers that install registers all share that State, and it
 * outlives the object. Tests fill the table with setRights or forSample and read it with rights,
 * while the handlers work on it under the same mutex.
 */
#include "BrokerAccessRights.h"

#include "LoopbackBroker.h"
#include "protocol/WireTags.h"

namespace {
constexpr QChar kField{0x05};
constexpr QChar kRecord{0x06};

// Every reply is a 1024 frame that echoes the request's id and context and carries the payload as
// its record data, stamped with the broker's current wire time.
BrokerDataServer::Reply answer(const BrokerDataServer::Request &r, const QString &payload)
{
    return BrokerDataServer::Reply::frame(
        BrokerDataServer::makeFrame({{WireTag::MessageType, QStringLiteral("1024")},
                                     {WireTag::RequestId, r.fields.value(WireTag::RequestId)},
                                     {WireTag::MessageTime, LoopbackBroker::wireTimeNow()},
                                     {WireTag::RequestContext, r.context},
                                     {WireTag::RecordData, payload}}));
}
} // namespace

BrokerAccessRights::BrokerAccessRights() : state_(std::make_shared<State>()) {}

BrokerAccessRights BrokerAccessRights::forSample(const SampleLoginData &sample)
{
    BrokerAccessRights rights;
    // Only accounts whose primary holder is the sample's user get maps, so a sample with no such
    // account gives an empty table.
    for (const AccountDetails &a : sample.accounts) {
        if (a.primaryAccountHolderUserid != uint64_t(sample.user.UserId))
            continue;
        const QString account = QString::number(a.AccountId);
        rights.setRights({QString::number(sample.user.UserId), account, QStringLiteral("owner"), 1});
        rights.setRights({QStringLiteral("1002"), account, QStringLiteral("viewer"), 3});
        rights.setRights({QStringLiteral("1003"), account, QStringLiteral("closer"), 2});
    }
    return rights;
}

void BrokerAccessRights::setRights(const Map &map)
{
    // Replaces the map of the same user and account, else appends, so setRights keeps one map per
    // pair.
    const std::lock_guard lock(state_->mutex);
    for (Map &m : state_->maps) {
        if (m.userId == map.userId && m.accountId == map.accountId) {
            m = map;
            return;
        }
    }
    state_->maps.append(map);
}

int BrokerAccessRights::rights(const QString &accountId, const QString &userId) const
{
    const std::lock_guard lock(state_->mutex);
    for (const Map &m : state_->maps)
        if (m.userId == userId && m.accountId == accountId)
            return m.rights;
    return 0;
}

void BrokerAccessRights::setRefuseChanges(bool refuse)
{
    const std::lock_guard lock(state_->mutex);
    state_->refuse = refuse;
}

void BrokerAccessRights::install(BrokerDataServer &server)
{
    // The handlers copy the shared pointer and hold the State, not this object.
    const std::shared_ptr<State> state = state_;
    server.setContextHandler(QStringLiteral("getusermapwithmyaccount"), [state](const BrokerDataServer::Request &r) {
        const QString account = r.fields.value(WireTag::Account);
        QStringList rows;
        {
            const std::lock_guard lock(state->mutex);
            // Gives one row for each user mapped to the account, with fields joined by 0x05 and
            // rows by 0x06; an unknown account is answered with an empty payload.
            for (const Map &m : state->maps)
                if (m.accountId == account)
                    rows << QStringList{m.userId, m.accountId, QString::number(m.rights), m.userName}.join(kField);
        }
        return answer(r, rows.join(kRecord));
    });
    server.setContextHandler(QStringLiteral("addedituac"), [state](const BrokerDataServer::Request &r) {
        // Only the first record of the payload is read. Fewer than three fields, refusal or no
        // matching map all answer failure, and an unknown pair is never added. A rights field that
        // is not a number becomes 0.
        const QStringList fields = r.fields.value(WireTag::RecordData).section(kRecord, 0, 0).split(kField);
        const std::lock_guard lock(state->mutex);
        bool applied = false;
        if (!state->refuse && fields.size() >= 3) {
            for (Map &m : state->maps) {
                if (m.userId == fields.at(0) && m.accountId == fields.at(1)) {
                    m.rights = fields.at(2).toInt();
                    applied = true;
                }
            }
        }
        return answer(r, applied ? QStringLiteral("success") : QStringLiteral("failure"));
    });
}
