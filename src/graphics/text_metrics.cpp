#include "graphics/text_metrics.h"

#include <stdexcept>
#include <utility>

namespace brindle {

namespace {
std::shared_ptr<TextMetrics>& installed()
{
    static std::shared_ptr<TextMetrics> metrics;
    return metrics;
}
} // namespace

TextMetrics& screenMetrics()
{
    if (!installed())
        throw std::logic_error("no screen text metrics installed");
    return *installed();
}

void setScreenMetrics(std::shared_ptr<TextMetrics> metrics)
{
    installed() = std::move(metrics);
}

ScopedScreenMetrics::ScopedScreenMetrics(std::shared_ptr<TextMetrics> metrics) : m_previous(installed())
{
    installed() = std::move(metrics);
}

ScopedScreenMetrics::~ScopedScreenMetrics()
{
    installed() = std::move(m_previous);
}

} // namespace brindle
