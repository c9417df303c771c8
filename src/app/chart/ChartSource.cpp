/*
 * Backs ChartSource::session with one SessionChartSource that forwards each call to the shared
 * session's market facade. An empty code returns no instrument without asking the facade.
 */
#include "chart/ChartSource.h"

#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"

namespace {

class SessionChartSource : public ChartSource {
public:
    ItemDetailsPtr instrument(const QString &code) const override
    {
        return code.isEmpty() ? nullptr : SessionFacade::shared().market().instrument(code);
    }
    const ChartDataStore *chartStore() override { return SessionFacade::shared().market().chartStore(); }
    uint64_t requestChartBars(const QString &code, const QString &interval, int32_t bars) override
    {
        return SessionFacade::shared().market().requestChartBars(code, interval, bars);
    }
};

} // namespace

ChartSource &ChartSource::session()
{
    // Built on the first call, then handed to every later caller as the same object.
    static SessionChartSource source;
    return source;
}
