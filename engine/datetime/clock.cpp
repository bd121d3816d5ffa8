/*
 * Tells the time from the clock source held by the current world, falling back to a shared real
 * clock when there is no world or its service is gone at teardown. Clock's calls go through
 * Source, which creates the service and its real clock on first use.
 */
#include "engine/datetime/clock.hpp"

#include <chrono>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

struct ClockService {
    std::shared_ptr<ClockSource> source;
};

const ClockSource& Fallback() {
    static const RealClock* real = new RealClock();  // never destroyed
    return *real;
}

}  // namespace

DateTime RealClock::UtcNow() const {
    // The system clock counts from 1970 and a tick is 100 ns, so one second after that epoch gives
    // 621355968010000000.
    auto since = std::chrono::system_clock::now().time_since_epoch();
    int64_t ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since).count();
    return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

// The zone must be in place before Set runs, because a local date is converted through it.
FakeClock::FakeClock(DateTime now, std::shared_ptr<const TimeZone> zone) : m_zone(std::move(zone)) { Set(now); }

void FakeClock::Set(DateTime now) {
    if (now.Kind() == DateTimeKind::Local) {
        m_utcNow = Zone().ToUniversal(now);
    } else {
        m_utcNow = DateTime::SpecifyKind(now, DateTimeKind::Utc);
    }
}

void FakeClock::Advance(TimeSpan by) { m_utcNow = m_utcNow.Add(by); }

void FakeClock::SetZone(std::shared_ptr<const TimeZone> zone) { m_zone = std::move(zone); }

void SetClock(std::shared_ptr<ClockSource> clock) {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("SetClock: no world; the clock is not changed");
        return;
    }
    world->Service<ClockService>().source = std::move(clock);
}

// The result may dangle once SetClock replaces the source, so do not store it.
const ClockSource& Clock::Source() {
    World* world = World::CurrentOrNull();
    if (!world) return Fallback();
    ClockService* service = world->FindService<ClockService>();
    if (!service) {
        // A service destroyed at teardown is not brought back.
        if (world->TearingDown()) return Fallback();
        service = &world->Service<ClockService>();
    }
    if (!service->source) service->source = std::make_shared<RealClock>();
    return *service->source;
}

DateTime Clock::UtcNow() { return Source().UtcNow(); }

DateTime Clock::Now() {
    // Fetched once, so the time and the zone come from the same clock.
    const ClockSource& source = Source();
    return source.Zone().ToLocal(source.UtcNow());
}

const TimeZone& Clock::Zone() { return Source().Zone(); }

}  // namespace engine
