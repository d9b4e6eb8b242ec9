#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

// Whether a read of an outside answer is under way on a thread of its own. A headless
// replay's frames wait for these as for the answers themselves, so that a read is applied at
// the same frame on any machine.
bool answerReadsPending();

namespace answer_read_detail {
void begin();
void end();
} // namespace answer_read_detail

// Reads an outside answer's text into a value on a thread of its own, so that a large answer
// never holds up a frame; the frame takes the value once it is there. One read at a time: a
// new one waits for the one under way, whose value is dropped. The reader must touch nothing
// but the text it is given.
template <typename T> class AnswerRead {
public:
    using Reader = std::function<T(const std::string&)>;

    AnswerRead() = default;
    ~AnswerRead() { finish(); }
    AnswerRead(const AnswerRead&) = delete;
    AnswerRead& operator=(const AnswerRead&) = delete;

    void start(std::string text, Reader reader)
    {
        finish();
        m_value.reset();
        m_ready.store(false);
        answer_read_detail::begin();
        m_thread = std::thread([this, text = std::move(text), reader = std::move(reader)] {
            m_value = std::make_unique<T>(reader(text));
            m_ready.store(true, std::memory_order_release);
            answer_read_detail::end();
        });
    }
    // The value once it is read (handed out once); none while the read runs or when there is none.
    std::optional<T> take()
    {
        if (!m_thread.joinable() || !m_ready.load(std::memory_order_acquire))
            return std::nullopt;
        m_thread.join();
        std::optional<T> value(std::move(*m_value));
        m_value.reset();
        return value;
    }
    // A read was started and its value not yet taken.
    bool pending() const { return m_thread.joinable(); }

private:
    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    std::unique_ptr<T> m_value;
};
