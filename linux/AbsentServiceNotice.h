#pragma once

namespace host {

// The one notice a stand-in logs, at its first use, that the host lacks its service.
class AbsentServiceNotice {
public:
    explicit AbsentServiceNotice(const char* text) : m_text(text) { }

    void log();

private:
    const char* m_text;
    bool m_logged = false;
};

} // namespace host
