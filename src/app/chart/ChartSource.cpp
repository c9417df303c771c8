#include "chart/ChartSource.h"

#include "session/AppDelegate.h"
#include "session/BusinessBase.h"

namespace {

class SessionChartSource : public ChartSource {
public:
    ItemDetailsPtr instrument(const QString &code) const override
    {
        const BusinessBase *s = AppDelegate::shared().businessbase.get();
        return s && !code.isEmpty() ? s->instrumentStore().find(code) : nullptr;
    }
    ChartDataStore *chartStore() override
    {
        BusinessBase *s = AppDelegate::shared().businessbase.get();
        return s ? &s->chartDataStore() : nullptr;
    }
    uint64_t requestChartBars(const QString &code, const QString &interval, int32_t bars) override
    {
        BusinessBase *s = AppDelegate::shared().businessbase.get();
        return s ? s->requestChartBars(code, interval, bars) : 0;
    }
};

} // namespace

ChartSource &ChartSource::session()
{
    static SessionChartSource source;
    return source;
}
