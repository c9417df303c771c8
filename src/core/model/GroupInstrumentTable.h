#pragma once
// A group's settings per instrument, keyed by the instrument's id, held as one array sorted by
// id. The login data fills it by appending a group's rows and sorting once (insertAll): relies
// on a table being filled in bulk before it is read; saves a hash insert and a key text per row,
// about a third of the login data's group section. A lookup is a binary search.
//
// The forms that take a key as text read it as the id's decimal text (the key the server's
// collections were written with); a text that is no number stands for id 0.
#include "model/GroupInstruments.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

class GroupInstrumentTable {
public:
    struct Entry {
        int32_t id = 0;
        GroupInstrumentsPtr settings;
    };

    // Walks the settings in id order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = GroupInstrumentsPtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const GroupInstrumentsPtr *;
        using reference = const GroupInstrumentsPtr &;

        const_iterator() = default;
        explicit const_iterator(std::vector<Entry>::const_iterator at) : at_(at) {}
        reference operator*() const { return at_->settings; }
        pointer operator->() const { return &at_->settings; }
        const_iterator &operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        bool operator==(const const_iterator &other) const = default;

    private:
        std::vector<Entry>::const_iterator at_;
    };

    // The settings for the instrument, or none.
    GroupInstrumentsPtr value(int32_t instrumentId) const;
    GroupInstrumentsPtr value(const QString &key) const { return value(idOf(key)); }
    bool contains(int32_t instrumentId) const { return find(instrumentId) != nullptr; }
    bool contains(const QString &key) const { return contains(idOf(key)); }

    // Files the settings under the instrument, replacing what was filed there. Each insert
    // before the last id moves the entries after it: many settings go in through insertAll.
    void insert(int32_t instrumentId, GroupInstrumentsPtr settings);
    void insert(const QString &key, GroupInstrumentsPtr settings) { insert(idOf(key), std::move(settings)); }
    // Files many settings at once, in the order given: of two for the same instrument the later
    // wins, over what was filed before too.
    void insertAll(std::vector<Entry> rows);

    // The slot of the instrument, made empty when it has none.
    GroupInstrumentsPtr &operator[](int32_t instrumentId);
    GroupInstrumentsPtr &operator[](const QString &key) { return (*this)[idOf(key)]; }
    GroupInstrumentsPtr operator[](const QString &key) const { return value(key); }

    qsizetype size() const { return qsizetype(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    const_iterator begin() const { return const_iterator(entries_.cbegin()); }
    const_iterator end() const { return const_iterator(entries_.cend()); }
    QList<GroupInstrumentsPtr> values() const;
    // The entries with their keys as text, in id order.
    std::vector<std::pair<QString, GroupInstrumentsPtr>> asKeyValueRange() const;

private:
    static int32_t idOf(const QString &key) { return key.toInt(); }
    const Entry *find(int32_t instrumentId) const;
    std::vector<Entry>::iterator lowerBound(int32_t instrumentId);

    std::vector<Entry> entries_; // ascending by id, one entry per id
};
