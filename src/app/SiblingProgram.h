#pragma once

#include <array>
#include <climits>
#include <cstring>

#include <unistd.h>

// The path of a program installed in the same folder as the running one (from /proc/self/exe);
// the bare name when the running program's own path cannot be read. Free of Qt and of the C++
// library's compiled parts: the launcher includes it and loads no other library.
class SiblingProgram
{
public:
    explicit SiblingProgram(const char *name)
    {
        const size_t nameLength = std::strlen(name);
        const ssize_t length = ::readlink("/proc/self/exe", m_path.data(), m_path.size() - 1);
        size_t folder = 0;
        for (ssize_t i = length - 1; i >= 0; --i) {
            if (m_path[size_t(i)] == '/') {
                folder = size_t(i) + 1;
                break;
            }
        }
        if (folder + nameLength >= m_path.size())
            folder = 0;
        std::memcpy(m_path.data() + folder, name, nameLength + 1);
    }

    const char *c_str() const { return m_path.data(); }

private:
    std::array<char, PATH_MAX> m_path{};
};
