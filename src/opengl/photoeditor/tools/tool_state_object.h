#pragma once

#include "opengl/photoeditor/session/session_object.h"

#include <string>

class SessionStorage;

/// A tool's state record as an element of its own in the editing session,
/// named after the record's type. It refers to the record, which must
/// outlive it; serialising writes or reads the record itself.
template <typename TState>
class ToolStateObject final : public SessionObject {
public:
    explicit ToolStateObject(TState& state) : m_state(state) {}
    const std::string& getTypeName() const override
    {
        static const std::string name = TState::typeName();
        return name;
    }
    void serialize(SessionStorage* storage) override { m_state.serialize(storage); }

private:
    TState& m_state;
};
