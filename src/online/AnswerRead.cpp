/*
 * Keeps one process-wide atomic count that begin raises, end lowers and answerReadsPending
 * compares with zero.
 */
#include "online/AnswerRead.h"

namespace {

std::atomic<int> g_reads{0};

} // namespace

bool answerReadsPending()
{
    return g_reads.load() > 0;
}

namespace answer_read_detail {

void begin()
{
    g_reads.fetch_add(1);
}

void end()
{
    g_reads.fetch_sub(1);
}

} // namespace answer_read_detail
