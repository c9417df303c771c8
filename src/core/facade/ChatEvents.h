#pragma once
// The typed values of the chat group's events.
#include <QMetaType>
#include <QString>

// The server confirmed a room the terminal holds: the room's key in the chat store and its
// users, id and name, each on its own.
struct ChatRoomCreated {
    QString roomKey;
    QString roomUsers;
    QString roomId;
    QString roomName;
};
Q_DECLARE_METATYPE(ChatRoomCreated)
