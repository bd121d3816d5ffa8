#pragma once
// Pointer callbacks added at run time. A trigger takes every pointer event
// type, whether or not it has an entry for it, so nothing above it in the
// hierarchy gets them. A disabled trigger takes none (they go on up).

#include <vector>

#include "engine/event/event.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

class EventTrigger final : public Cloneable<EventTrigger>,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler {
public:
    EventTrigger() = default;
    // Entries are run-time only; a copy starts with none.
    EventTrigger(const EventTrigger& other) : Cloneable(other) {}

    // A new entry for the type; entries of one type run in the order added.
    Event<const PointerEventData&>& AddEntry(EventTriggerType type);
    size_t EntryCount() const { return m_entries.size(); }
    void ClearEntries() { m_entries.clear(); }
    void SetTriggerEnabled(bool enabled) { SetEnabled(enabled); }

    void OnPointerDown(const PointerEventData& d) override { Run(EventTriggerType::PointerDown, d); }
    void OnPointerUp(const PointerEventData& d) override { Run(EventTriggerType::PointerUp, d); }
    void OnPointerClick(const PointerEventData& d) override { Run(EventTriggerType::PointerClick, d); }
    void OnBeginDrag(const PointerEventData& d) override { Run(EventTriggerType::BeginDrag, d); }
    void OnDrag(const PointerEventData& d) override { Run(EventTriggerType::Drag, d); }
    void OnEndDrag(const PointerEventData& d) override { Run(EventTriggerType::EndDrag, d); }

    void VisitReferences(ReferenceVisitor&) override {}

protected:
    bool WantsFrameHooks() const override { return false; }

private:
    struct Entry {
        EventTriggerType type;
        std::shared_ptr<Event<const PointerEventData&>> callback;
    };
    void Run(EventTriggerType type, const PointerEventData& data);
    std::vector<Entry> m_entries;
};

}  // namespace engine
