#pragma once

#include "base/log.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_object.h"

#include <string>

/// A tool's state as undo records and history items keep it: a saved object
/// that can be copied and compared with another state of the same tool.
/// States are used on the thread that drives the tool.
class PhotoEditorToolState : public SessionObject {
public:
    ~PhotoEditorToolState() override = default;

    /// A new state with a copy of this one's record, owned by the caller.
    [[nodiscard]] virtual PhotoEditorToolState* clone() const = 0;
    /// Copies `other`'s record; a state of another tool stops the process.
    virtual void assign(const PhotoEditorToolState* other) = 0;
    /// Whether the records are equal; a state of another tool stops the process.
    virtual bool equals(const PhotoEditorToolState* other) const = 0;
};

/// Holds one state record S by value. S is copyable, has `operator==`, a
/// `serialize(SessionStorage*)` whose keys go straight into the wrapper's
/// element, and a static `typeName()`.
template <class S>
class TPhotoEditorToolState final : public PhotoEditorToolState {
public:
    TPhotoEditorToolState() = default;
    explicit TPhotoEditorToolState(const S& record) : m_state(record) {}

    static const std::string& staticTypeName()
    {
        static const std::string name = "TPhotoEditorToolState[" + std::string(S::typeName()) + "]";
        return name;
    }

    const std::string& getTypeName() const override { return staticTypeName(); }
    void serialize(SessionStorage* storage) override { m_state.serialize(storage); }

    [[nodiscard]] PhotoEditorToolState* clone() const override { return new TPhotoEditorToolState(m_state); }

    void assign(const PhotoEditorToolState* other) override
    {
        const auto* same = dynamic_cast<const TPhotoEditorToolState*>(other);
        if (!same)
            base::fatal("Assignment from incompartible state type");
        m_state = same->m_state;
    }

    bool equals(const PhotoEditorToolState* other) const override
    {
        const auto* same = dynamic_cast<const TPhotoEditorToolState*>(other);
        if (!same)
            base::fatal("Comparison to incompartible state type");
        return m_state == same->m_state;
    }

    S& state() { return m_state; }
    const S& state() const { return m_state; }

private:
    S m_state{};
};

/// The serialise factory's creator of a state wrapper holding a default record.
template <class S>
class PhotoEditorToolStateCreator final : public SerializeObjectFactory {
public:
    [[nodiscard]] SessionObject* create() override { return new TPhotoEditorToolState<S>(); }
    const std::string& getTypeName() const override { return TPhotoEditorToolState<S>::staticTypeName(); }
};
