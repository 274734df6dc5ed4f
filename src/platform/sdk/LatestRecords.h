// What the stand-ins keep of their calls and callbacks for tests (the journal, the logged
// analytics events, the attribution's revenue reports, the published native events) is the
// latest part only: a ring of kRecordsKept entries, oldest first, whose room is made with the
// list. A run of any length holds the same memory, and a new entry takes the oldest one's
// place without moving the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::size_t kRecordsKept = 1024;

template <class T>
class LatestRecords {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const LatestRecords* list, std::size_t i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[i_]; }
        pointer operator->() const { return &(*list_)[i_]; }
        reference operator[](difference_type n) const { return (*list_)[Offset(n)]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++i_; return old; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --i_; return old; }
        const_iterator& operator+=(difference_type n) { i_ = Offset(n); return *this; }
        const_iterator& operator-=(difference_type n) { i_ = Offset(-n); return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        std::size_t Offset(difference_type n) const {
            return static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
        }
        const LatestRecords* list_ = nullptr;
        std::size_t i_ = 0;
    };

    LatestRecords() { slots_.reserve(kRecordsKept); }

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    // Entries ever added since the list was made or last cleared, the dropped ones included.
    std::uint64_t added() const { return added_; }
    // `i` entries after the oldest one kept.
    const T& operator[](std::size_t i) const {
        const std::size_t at = oldest_ + i;
        return slots_[at < kRecordsKept ? at : at - kRecordsKept];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[slots_.size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, slots_.size()}; }

    // Keeps the room.
    void clear() {
        slots_.clear();
        oldest_ = 0;
        added_ = 0;
    }

    // The slot the next entry goes to: a fresh one while there is room, else the oldest
    // entry's, which the caller overwrites (assigning into its members reuses their room).
    T& Next() {
        if (slots_.size() < kRecordsKept) {
            ++added_;
            return slots_.emplace_back();
        }
        return Oldest();
    }
    // A copy is assigned into the oldest slot once the ring is full, so its texts reuse the
    // room of the entry it replaces.
    void Add(const T& entry) {
        if (slots_.size() < kRecordsKept) {
            ++added_;
            slots_.push_back(entry);
            return;
        }
        Oldest() = entry;
    }
    void Add(T&& entry) {
        if (slots_.size() < kRecordsKept) {
            ++added_;
            slots_.push_back(std::move(entry));
            return;
        }
        Oldest() = std::move(entry);
    }

private:
    T& Oldest() {
        ++added_;
        T& slot = slots_[oldest_];
        oldest_ = oldest_ + 1 == kRecordsKept ? 0 : oldest_ + 1;
        return slot;
    }

    std::vector<T> slots_;
    std::size_t oldest_ = 0;
    std::uint64_t added_ = 0;
};

}  // namespace engine
