/*
 * Hands answers between threads, with each access to the shared state under one lock.
 */
#include "screens/options/SocialAnswers.h"

#include "core/app/ZMutexLocker.h"

#include <utility>

void SocialAnswers::setOpen(bool open)
{
    ZMutexLocker lock(m_lock);
    m_open = open;
    // Closing also discards answers posted but not yet taken.
    if (!open)
        m_answers.clear();
}

bool SocialAnswers::isOpen()
{
    ZMutexLocker lock(m_lock);
    return m_open;
}

void SocialAnswers::post(Answer answer)
{
    ZMutexLocker lock(m_lock);
    if (m_open)
        m_answers.push_back(std::move(answer));
}

std::vector<SocialAnswers::Answer> SocialAnswers::take()
{
    ZMutexLocker lock(m_lock);
    // Swapping under the lock means no answer is taken twice.
    return std::exchange(m_answers, {});
}
