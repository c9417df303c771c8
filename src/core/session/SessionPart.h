#pragma once
// A part of one session that lives in a layer above the session (the funds session): the session
// owns it and ends it before its own collections, so that a part and the handlers it registered
// never outlive what they work on. The session knows nothing else of it.
class SessionPart {
public:
    SessionPart() = default;
    SessionPart(const SessionPart &) = delete;
    SessionPart &operator=(const SessionPart &) = delete;
    virtual ~SessionPart() = default;
};
