#pragma once
// The test session, its data-server requests kept instead of queued, for the tests of the
// request operations and the answer routing.
#include "FrameFields.h"
#include "TestSession.h"
#include "protocol/MessageBase.h"
#include "protocol/RequestMessage.h"
#include "model/UserInfo.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace ds_test {

using FrameFields = QList<std::pair<int, QString>>;

// The "tag=value" fields of a plain frame, in frame order.
inline FrameFields frameFields(const QString &frame)
{
    FrameFields fields;
    for (const QString &field : tt::test::bodyFields(frame.toUtf8())) {
        const qsizetype eq = field.indexOf(u'=');
        fields.append({field.left(eq).toInt(), field.mid(eq + 1)});
    }
    return fields;
}

inline QList<int> tagsOf(const FrameFields &fields)
{
    QList<int> tags;
    for (const auto &f : fields)
        tags << f.first;
    return tags;
}

inline QString valueOf(const FrameFields &fields, int tag)
{
    for (const auto &f : fields)
        if (f.first == tag)
            return f.second;
    return QString();
}

// The shared test session with a user and a reference id, which every data-server request carries.
struct DataServerSession : tt::test::TestSession {
    DataServerSession() : TestSession(std::make_shared<LoginInputdata>())
    {
        login->userName = QStringLiteral("trader01");
        editLoginData([](LoginDataCollections &ld) {
            ld.userInfo = std::make_shared<UserInfo>();
            ld.userInfo->UserId = 5;
        });
        receiveReferenceId(QStringLiteral("7301"));
    }

    FrameFields lastFields() const { return sent.empty() ? FrameFields() : frameFields(sent.back().message); }
};

} // namespace ds_test
