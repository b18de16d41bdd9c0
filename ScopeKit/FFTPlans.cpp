#include "ScopeKit/FFTPlans.h"

#include <fftw3.h>

#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace ScopeKit::FFTPlans {

namespace {

constexpr int smallest = 16, largest = 65536;
// A wisdom file of the sizes planned here takes a few kilobytes.
constexpr std::streamsize wisdomLimit = 1 << 20;

bool planned(int size)
{
    return size >= smallest && size <= largest && std::has_single_bit(unsigned(size));
}

// FFTW's planner is not thread-safe: every call into it (planning, wisdom)
// holds `planner_`. Handing out a plan is an atomic load, so the Live tick
// never waits for a measurement in progress. Plans are never destroyed: one
// may be executing when a better one arrives, and the planning thread may
// still be measuring when the process ends.
class Plans {
public:
    fftwf_plan plan(int size)
    {
        const size_t slot = size_t(std::countr_zero(unsigned(size)));
        if (fftwf_plan measured = measured_[slot].load(std::memory_order_acquire))
            return measured;
        if (measuring_.load(std::memory_order_acquire) && !requested_[slot].load(std::memory_order_relaxed))
            request(slot);
        if (fftwf_plan estimated = estimated_[slot].load(std::memory_order_acquire))
            return estimated;
        std::lock_guard planner(planner_);
        return estimate(slot);
    }

    bool isMeasured(int size) const
    {
        return measured_[size_t(std::countr_zero(unsigned(size)))].load(std::memory_order_acquire) != nullptr;
    }

    void measureInBackground(const std::filesystem::path& wisdomFile)
    {
        if (measuring_.exchange(true))
            return;
        std::thread([this, wisdomFile] { run(wisdomFile); }).detach();
    }

private:
    static fftwf_plan make(int size, unsigned flags)
    {
        float* in = fftwf_alloc_real(size_t(size));
        fftwf_complex* out = fftwf_alloc_complex(size_t(size / 2 + 1));
        fftwf_plan plan = in && out ? fftwf_plan_dft_r2c_1d(size, in, out, flags) : nullptr;
        fftwf_free(in);
        fftwf_free(out);
        return plan;
    }

    // Under planner_.
    fftwf_plan estimate(size_t slot)
    {
        fftwf_plan plan = estimated_[slot].load(std::memory_order_relaxed);
        if (!plan) {
            plan = make(1 << slot, FFTW_ESTIMATE);
            estimated_[slot].store(plan, std::memory_order_release);
        }
        return plan;
    }

    void request(size_t slot)
    {
        {
            std::lock_guard lock(queueMutex_);
            if (requested_[slot].exchange(true))
                return;
            queue_.push_back(slot);
        }
        wake_.notify_one();
    }

    void run(const std::filesystem::path& wisdomFile)
    {
        {
            std::lock_guard planner(planner_);
            importWisdom(wisdomFile);
        }
        for (bool first = true;; first = false) {
            size_t slot = 0;
            {
                std::unique_lock lock(queueMutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                slot = queue_.front();
                queue_.pop_front();
            }
            if (first) {
                // Every estimated plan before the first measurement, so that a
                // new size never waits for one; not before, so that a process
                // showing no spectrum plans nothing.
                std::lock_guard planner(planner_);
                for (int size = smallest; size <= largest; size *= 2)
                    estimate(size_t(std::countr_zero(unsigned(size))));
            }
            std::string wisdom;
            fftwf_plan plan = nullptr;
            {
                std::lock_guard planner(planner_);
                plan = make(1 << slot, FFTW_MEASURE);
                if (char* text = plan ? fftwf_export_wisdom_to_string() : nullptr) {
                    wisdom = text;
                    fftwf_free(text);
                }
            }
            if (plan)
                measured_[slot].store(plan, std::memory_order_release);
            if (!wisdom.empty())
                saveWisdom(wisdomFile, wisdom);
        }
    }

    // Under planner_. A missing or unreadable file is only a slower start.
    static void importWisdom(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::string text(size_t(wisdomLimit), '\0');
        in.read(text.data(), wisdomLimit);
        text.resize(size_t(in.gcount()));
        if (!text.empty() && in.eof())
            fftwf_import_wisdom_from_string(text.c_str());
    }

    // Through a temporary file renamed into place, so another process never
    // reads half of it. A cache that cannot be written is only a slower start.
    static void saveWisdom(const std::filesystem::path& file, const std::string& wisdom)
    {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        std::string temporary = file.string();
        temporary.append(".").append(std::to_string(getpid())).append(".tmp");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << wisdom;
            if (!out.flush()) {
                std::filesystem::remove(temporary, error);
                return;
            }
        }
        std::filesystem::rename(temporary, file, error);
        if (error)
            std::filesystem::remove(temporary, error);
    }

    static constexpr size_t slots = std::countr_zero(unsigned(largest)) + 1;
    std::mutex planner_;
    std::array<std::atomic<fftwf_plan>, slots> estimated_{};
    std::array<std::atomic<fftwf_plan>, slots> measured_{};
    std::array<std::atomic<bool>, slots> requested_{};
    std::atomic<bool> measuring_ = false;
    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::deque<size_t> queue_;
};

// Never destroyed, for the planning thread's sake.
Plans& plans()
{
    static Plans* shared = new Plans;
    return *shared;
}

} // namespace

fftwf_plan realPlan(int size)
{
    return planned(size) ? plans().plan(size) : nullptr;
}

void measureInBackground(const std::filesystem::path& wisdomFile)
{
    plans().measureInBackground(wisdomFile);
}

bool isMeasured(int size)
{
    return planned(size) && plans().isMeasured(size);
}

} // namespace ScopeKit::FFTPlans
