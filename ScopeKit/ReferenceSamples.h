#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace ScopeKit {

// The samples of a reference trace, never changed once made. A reference can
// hold seconds of audio at 192 kHz: copies of a reference (the model's list
// after each edit, a drawing's snapshot, a write on the storage thread) share
// one block instead of copying it.
class ReferenceSamples {
public:
    using value_type = float;
    using const_iterator = std::vector<float>::const_iterator;
    using iterator = const_iterator;

    ReferenceSamples() = default;
    ReferenceSamples(std::vector<float> samples) // NOLINT: a plain list of samples is one
        : block(std::make_shared<const std::vector<float>>(std::move(samples))) {}
    ReferenceSamples(std::initializer_list<float> samples) : ReferenceSamples(std::vector<float>(samples)) {}

    const std::vector<float>& values() const { return block ? *block : none(); }
    operator const std::vector<float>&() const { return values(); } // NOLINT: read as the list it is
    operator std::span<const float>() const { return values(); } // NOLINT

    std::size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    const float* data() const { return values().data(); }
    const_iterator begin() const { return values().begin(); }
    const_iterator end() const { return values().end(); }
    float operator[](std::size_t i) const { return values()[i]; }

    // Equal values, whether shared or not; a shared block compares at once.
    bool operator==(const ReferenceSamples& other) const { return block == other.block || values() == other.values(); }
    bool operator==(const std::vector<float>& other) const { return values() == other; }

private:
    static const std::vector<float>& none()
    {
        static const std::vector<float> empty;
        return empty;
    }

    std::shared_ptr<const std::vector<float>> block;
};

} // namespace ScopeKit
