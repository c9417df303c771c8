#pragma once
// The login the order tests over TCP start from: the broker answers the login with the sample
// login data and answers the pings, and the session logs in and holds the sample's instruments,
// accounts, groups and sessions.
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "SampleLoginData.h"
#include "TestSession.h"
#include "TestWait.h"
#include "session/BusinessBase.h"
#include "session/DelimitedLoginDataLoader.h"
#include "session/LoginDataCollections.h"
#include "support/NotificationNames.h"

#include <QString>
#include <gtest/gtest.h>

namespace tt::test {

// Has the broker answer each login with the standard sample, its channels named after the
// broker's, and answer the pings; the sample it answers with.
inline SampleLoginData answerSampleLogins(LoopbackBroker &broker)
{
    SampleLoginData data = SampleLoginData::standard();
    broker.nameChannelsIn(data);
    LoopbackBroker::LoginAnswer answer;
    answer.loginData = data.delimited();
    broker.answerLogins(answer);
    broker.answerPings();
    return data;
}

// The instruments, accounts, groups and sessions of the login data, read as the session's
// loader reads them, for a session that has not taken them over from the login itself.
inline void takeReferenceData(TestSession &session, const QString &loginData)
{
    LoginDataCollections data;
    DelimitedLoginDataLoader(data).FillWireDetails(loginData);
    session.editLoginData([&data](LoginDataCollections &ld) {
        ld.ItemCollection = data.ItemCollection;
        ld.AccountDetailCollection = data.AccountDetailCollection;
        ld.GroupDetailCollection = data.GroupDetailCollection;
        ld.SessionSettingCollection = data.SessionSettingCollection;
    });
}

// Logs the session in and waits until the first ping reply has told the server's time, so that
// orders go out; then the session holds crude oil (CL) from the login data. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void logInWithSampleData(TestSession &session, const QString &loginData)
{
    NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
    session->StreamingConnection(true, false);
    ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));
    ASSERT_TRUE(waitUntil([&] { return !session->serverClockText().isEmpty(); }));
    if (!session->instrumentStore().map().contains("CL"))
        takeReferenceData(session, loginData);
    ASSERT_TRUE(session->instrumentStore().map().contains("CL"));
}

} // namespace tt::test
