/*
 * Forwards file operations to the system file layer, but first gives each one that changes the
 * disk a running number and lets a chosen number fail or end the process. The four changing
 * overrides share one counter through at(), so a step is a position in the whole sequence of
 * changes, whatever their kind. Reads pass straight through and take no number, so reading more or
 * less does not move a fault.
 */
#pragma once

#include "opengl/photoeditor/file_layer.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>

namespace photoeditor_test {

/// A file layer that counts the steps that change the disk (writes, renames,
/// removals, syncs) and, at a chosen step, fails it, fails it and every later
/// one (a full disk), or ends the process there, leaving half of a write on
/// disk as a kill during the write would.
class FaultyFileLayer final : public photoeditor::FileLayer {
public:
    enum class Mode { KNone, KFailOnce, KFailFromThenOn, KKill };

    FaultyFileLayer(Mode mode = Mode::KNone, int step = 0) : m_mode(mode), m_step(step) {}

    int steps() const { return m_steps.load(); }
    // The counter keeps running, so the step counts from construction, not from this call.
    void setMode(Mode mode, int step)
    {
        m_mode = mode;
        m_step = step;
    }

    std::error_code writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) override
    {
        if (const auto fault = at(); fault != Fault::KNone) {
            if (fault == Fault::KKill) {
                std::ofstream torn(path, std::ios::binary);
                // Half of the length rounds down: 8192 bytes leave 4096, and a single byte leaves
                // an empty file.
                torn.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 2));
                // _exit runs no destructors, so the stream has to be closed here for the half to
                // reach the file.
                torn.close();
                ::_exit(0);
            }
            return std::make_error_code(std::errc::no_space_on_device);
        }
        return system()->writeNewFile(path, bytes);
    }
    std::error_code rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        if (const auto fault = at(); fault != Fault::KNone)
            return killOrFail(fault);
        return system()->rename(from, to);
    }
    std::error_code remove(const std::filesystem::path& path) override
    {
        if (const auto fault = at(); fault != Fault::KNone)
            return killOrFail(fault);
        return system()->remove(path);
    }
    std::error_code syncDirectory(const std::filesystem::path& dir) override
    {
        if (const auto fault = at(); fault != Fault::KNone)
            return killOrFail(fault);
        return system()->syncDirectory(dir);
    }
    std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::uint64_t limit) override
    {
        return system()->readFile(path, limit);
    }

private:
    enum class Fault { KNone, KFail, KKill };

    Fault at()
    {
        // The first change is step 1. With m_step 3, KFailOnce fails the third change alone, while
        // KFailFromThenOn fails the third and all after it; the default 0 matches no step in the
        // equality tests.
        const int step = ++m_steps;
        switch (m_mode) {
        case Mode::KNone:
            return Fault::KNone;
        case Mode::KFailOnce:
            return step == m_step ? Fault::KFail : Fault::KNone;
        case Mode::KFailFromThenOn:
            return step >= m_step ? Fault::KFail : Fault::KNone;
        case Mode::KKill:
            return step == m_step ? Fault::KKill : Fault::KNone;
        }
        return Fault::KNone;
    }
    static std::error_code killOrFail(Fault fault)
    {
        if (fault == Fault::KKill)
            ::_exit(0);
        return std::make_error_code(std::errc::io_error);
    }

    std::atomic<Mode> m_mode;
    std::atomic<int> m_step;
    std::atomic<int> m_steps{0};
};

}  // namespace photoeditor_test
