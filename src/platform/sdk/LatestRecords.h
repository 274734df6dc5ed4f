// What the stand-ins keep of their calls and callbacks for tests (the journal, the logged
// analytics events, the attribution's revenue reports, the published native events) is the
// latest part only: a ring of a fixed number of entries, oldest first. Every slot is made with
// the list, with room for the texts it will hold (each list says how much), and an entry is
// written into its slot in place: a run of any length holds the same memory from the start,
// and adding an entry allocates nothing while its texts fit the room (a longer text grows its
// slot once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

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

    // `capacity` slots copied from `blank`, each then given its room by `prepare(slot)`.
    template <class Prepare>
    LatestRecords(std::size_t capacity, const T& blank, Prepare prepare) : slots_(capacity, blank) {
        for (T& slot : slots_) prepare(slot);
    }

    std::size_t capacity() const { return slots_.size(); }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Entries ever added since the list was made or last cleared, the dropped ones included.
    std::uint64_t added() const { return added_; }
    // `i` entries after the oldest one kept.
    const T& operator[](std::size_t i) const {
        const std::size_t at = oldest_ + i;
        return slots_[at < slots_.size() ? at : at - slots_.size()];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    // Keeps the slots and their room; what they held is overwritten as entries come.
    void clear() {
        count_ = 0;
        oldest_ = 0;
        added_ = 0;
    }

    // The slot the next entry goes to: the next free one while there is one, else the oldest
    // entry's. It still holds what an earlier entry left there: the caller assigns every
    // member (assigning into a text reuses its room).
    T& Next() {
        ++added_;
        if (count_ < slots_.size()) return slots_[count_++];
        T& slot = slots_[oldest_];
        oldest_ = oldest_ + 1 == slots_.size() ? 0 : oldest_ + 1;
        return slot;
    }
    // A copy assigned into the next slot, so its texts reuse the slot's room.
    void Add(const T& entry) { Next() = entry; }

private:
    std::vector<T> slots_;
    std::size_t count_ = 0;
    std::size_t oldest_ = 0;
    std::uint64_t added_ = 0;
};

}  // namespace engine
