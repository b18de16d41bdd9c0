#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

namespace ScopeKit {

// A small value from one posting thread to one reading thread, without locks:
// a sequence lock. The sequence is odd while a post is under way and grows by 2
// per post; a reader that sees the same even sequence before and after its copy
// knows that no post overlapped the copy, and otherwise discards it.
template <typename Value>
class Mailbox {
    static_assert(std::is_trivially_copyable_v<Value>, "the slot is copied byte for byte");
    // No member then straddles two words, so even a torn copy is made of whole,
    // valid members (a bool or an enumeration never mixes bytes of two posts).
    static_assert(alignof(Value) <= 8);

public:
    explicit Mailbox(const Value& initial) { storeSlot(initial); }

    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    // Posting thread only.
    void post(const Value& value)
    {
        const std::int64_t s = sequence_.load(std::memory_order_relaxed);
        sequence_.store(s + 1, std::memory_order_relaxed);
        // Orders the odd sequence before the slot's new bytes.
        std::atomic_thread_fence(std::memory_order_release);
        storeSlot(value);
        sequence_.store(s + 2, std::memory_order_release);
    }

    // Reading thread only: the latest posted value, or none while a post is under way
    // or when one overlapped the copy.
    std::optional<Value> tryRead() const
    {
        const std::int64_t s = sequence_.load(std::memory_order_acquire);
        if (s & 1)
            return std::nullopt;
        Value copy = loadSlot();
        // Orders the copy before the second look at the sequence.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != s)
            return std::nullopt;
        return copy;
    }

    // Posting thread only: the value now in the slot (it is the only writer, so the
    // slot cannot change under it).
    Value posted() const { return loadSlot(); }

private:
    static constexpr std::size_t wordCount = (sizeof(Value) + 7) / 8;

    // The slot is held as 64-bit atomic words accessed with relaxed order, so a copy
    // that races a post is a well-defined (torn, then discarded) read, not a data race.
    void storeSlot(const Value& value)
    {
        std::uint64_t words[wordCount] = {};
        std::memcpy(words, &value, sizeof(Value));
        for (std::size_t i = 0; i < wordCount; ++i)
            slot_[i].store(words[i], std::memory_order_relaxed);
    }

    Value loadSlot() const
    {
        std::uint64_t words[wordCount];
        for (std::size_t i = 0; i < wordCount; ++i)
            words[i] = slot_[i].load(std::memory_order_relaxed);
        std::array<std::byte, sizeof(Value)> bytes;
        std::memcpy(bytes.data(), words, sizeof(Value));
        return std::bit_cast<Value>(bytes);
    }

    std::atomic<std::int64_t> sequence_{0};
    std::atomic<std::uint64_t> slot_[wordCount];
};

} // namespace ScopeKit
