// Data-server queries (message 1023, one builder per kind), the chart-data request and the
// keep-alive: plain frames for the data server's request socket.
#include "protocol/MessageBase.h"

namespace {
constexpr auto Integer = MessageBase::FieldKind::Integer;
constexpr auto List = MessageBase::FieldKind::List;
} // namespace

void MessageBase::BuildDSRequest()
{
    sendToDataServer("BuildDSRequest", "BuildDSRequest : %1", {{10, Integer}, 151, 152, 153, 20, 115, 23, 19, 21});
}

void MessageBase::BuildEqityHitDSRequest()
{
    sendToDataServer("BuildEqityHitDSRequest", "BuildEqityHitDSRequest : %1",
                     {{10, Integer}, 151, 152, 160, 153, 20, 34, 115, 23, 19, 21});
}

void MessageBase::BuildFinancialTransactionsDSRequest()
{
    sendToDataServer("BuildFinancialTransactionsDSRequest", "BuildFinancialTransactionsDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 34, 575, 576, 551, 20, 115, 23, 19, 21});
}

void MessageBase::BuildAccountStatementDSRequest()
{
    sendToDataServer("BuildAccountStatementDSRequest", "BuildAccountStatementDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 34, 575, 576, 20, 115, 23, 19, 21});
}

void MessageBase::BuildBankDetailsDSRequest()
{
    sendToDataServer("BuildBankDetailsDSRequest", "BuildBankDetailsDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 34, 1132, 20, 115, 23, 19, 21});
}

void MessageBase::BuildExecutedPositionDSRequest()
{
    sendToDataServer("BuildExecutedPositionDSRequest", "BuildExecutedPositionDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 575, 576, 20, 115, 23, 19, 21});
}

void MessageBase::buildInstrumentDSRequest()
{
    sendToDataServer("buildInstrumentDSRequest", "BuildInstrumentDSRequest : %1",
                     {{10, Integer}, 151, 152, 160, 153, 20, 115, 23, 19, 21});
}

void MessageBase::buildSessionScheduleDSRequest()
{
    sendToDataServer("buildSessionScheduleDSRequest", "BuildSessionScheduleDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 581, 20, 115, 23, 19, 21});
}

void MessageBase::buildUserMapWithMyAccountDSRequest()
{
    sendToDataServer("buildUserMapWithMyAccountDSRequest", "buildUserMapWithMyAccountDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 34, 20, 115, 23, 19, 21});
}

void MessageBase::buildEditUserAccountAccessDSRequest()
{
    // Tag 159 carries one access-right record: fields ended by 0x05, the record by 0x06.
    sendToDataServer("buildEditUserAccountAccessDSRequest", "buildEditUserAccountAccessDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 1132, {159, List}, 20, 115, 23, 19, 21});
}

void MessageBase::buildCancelledOrderHistoryDSRequest()
{
    sendToDataServer("buildCancelledOrderHistoryDSRequest", "buildCancelledOrderHistoryDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 34, 575, 576, 20, 115, 23, 19, 21});
}

void MessageBase::buildDSRequestResourceSearch()
{
    sendToDataServer("buildDSRequestResourceSearch", "buildDSRequestResourceSearch : %1",
                     {{10, Integer}, 151, 152, 153, {159, List}, 160, 20, 115, 23, 19, 21});
}

void MessageBase::buildDSRequestResourceDownload()
{
    // The only query whose answer arrives in several parts.
    sendToDataServer("buildDSRequestResourceDownload", "buildDSRequestResourceDownload : %1",
                     {{10, Integer}, 151, 152, 153, {159, List}, 20, 115, 23, 19, 21}, 1);
}

void MessageBase::buildAllPayGateSettingsDSRequest()
{
    sendToDataServer("buildAllPayGateSettingsDSRequest", "buildAllPayGateSettingsDSRequest : %1",
                     {{10, Integer}, 151, 152, 153, 20, 115, 23, 19, 21});
}

void MessageBase::BuildChartDataRequest()
{
    sendToDataServer("BuildChartDataRequest", "BuildChartDataRequest : %1",
                     {{10, Integer}, 12, 83, 20, {1025, Integer}, 23, 19, 21});
}

void MessageBase::buildControlClientMessageRequest()
{
    sendToDataServer("buildControlClientMessageRequest", "buildControlClientMessageRequest : %1",
                     {{10, Integer}, 23, 19, 21});
}
