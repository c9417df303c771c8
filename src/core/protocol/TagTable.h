#pragma once
// The tag table of a message: tag number to value, kept in tag order. A message holds a few
// dozen tags, so a sorted array beats a node-based map in lookups and in building.
//
// A received frame is parsed without copying it: the table keeps one shared reference to the
// frame text, and each value is a stretch of it until someone asks for it as a TagValue or
// QString. view() reads a value without any copy.
#include "protocol/TagValue.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class TagTable {
public:
    // Stores the value under the tag, replacing an earlier one.
    void insert(int64_t tag, TagValue value);
    // The value under the tag; the absent value when there is none.
    TagValue value(int64_t tag) const;
    // The characters of a text value, valid while the table is unchanged; empty otherwise.
    QStringView view(int64_t tag) const;
    bool contains(int64_t tag) const { return lowerBound(tag) != entries_.end() && lowerBound(tag)->tag == tag; }
    // The stored value, made absent-valued when missing (assign to store). The reference is
    // valid until the table next changes.
    TagValue &operator[](int64_t tag);
    bool remove(int64_t tag);
    void clear();

    bool isEmpty() const { return entries_.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(entries_.size()); }
    // The tags in ascending order.
    QList<int64_t> keys() const;

    // Bulk filling of a received message: the fields of one source text are appended in
    // arrival order as stretches of it, then settle() sorts once, the later of two equal tags
    // replacing the earlier. One source per table: a second source turns the stretches of the
    // first into values of their own.
    void beginSource(const QString &source);
    void reserve(qsizetype count) { entries_.reserve(entries_.size() + static_cast<size_t>(count)); }
    void appendSlice(int64_t tag, qsizetype offset, qsizetype length);
    void appendUnsorted(int64_t tag, TagValue value);
    void settle();

private:
    // Trivially copyable, so that sorting a received message moves no strings.
    struct Entry {
        int64_t tag;
        qsizetype offset; // >= 0: the value is source_[offset, offset + length); < 0: owned_[-offset - 1]
        qsizetype length;
    };
    std::vector<Entry>::iterator lowerBound(int64_t tag);
    std::vector<Entry>::const_iterator lowerBound(int64_t tag) const;
    TagValue valueOf(const Entry &entry) const;
    qsizetype own(TagValue value);
    void detachFromSource();

    QString source_;
    std::vector<Entry> entries_;
    std::vector<TagValue> owned_; // values stored by insert(); a replaced one stays until clear()
};
