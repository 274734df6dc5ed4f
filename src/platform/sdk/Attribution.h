// Stand-in of the mobile attribution SDK: started once with a configuration, it reports the
// install's attribution to the configured callback in a later frame (and again whenever the
// attribution changes), and takes ad-revenue reports.
#pragma once

#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/LatestRecords.h"

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

// Where an install came from, as the SDK hands it to the callback. Texts the SDK does not
// know are empty.
struct AttributionRecord {
    std::string adid;
    std::string network;
    std::string adgroup;
    std::string campaign;
    std::string creative;
    std::string clickLabel;
    std::string trackerName;
    std::string trackerToken;
    std::string costType;
    std::optional<double> costAmount;
    std::string costCurrency;
    // The install referrer of a social-network ad platform, a JSON text; empty when none.
    std::string installReferrer;
};

struct AttributionConfig {
    AttributionConfig(std::string token, AttributionEnvironment env)
        : appToken(std::move(token)), environment(env) {}
    std::string appToken;
    AttributionEnvironment environment;
    std::function<void(const AttributionRecord&)> attributionChangedDelegate;
    bool sendInBackground = false;
    // Without it the attribution carries no cost type, amount or currency.
    bool needsCost = false;
};

struct AdRevenueReport {
    explicit AdRevenueReport(std::string reportSource) : source(std::move(reportSource)) {}
    std::string source;
    std::optional<double> revenue;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
    std::optional<int> adImpressionsCount;

    void SetRevenue(double amount, std::string_view currencyCode) {
        revenue = amount;
        currency.assign(currencyCode);
    }
};

class Attribution {
public:
    // Starts the SDK; a second start is noted and ignored. The app token is not journaled.
    static void Start(const AttributionConfig& config);
    static bool IsStarted();
    static const std::optional<AttributionConfig>& StartedConfig();

    static constexpr std::size_t kReportsKept = 64;
    static void TrackAdRevenue(const AdRevenueReport& report);
    static const LatestRecords<AdRevenueReport>& AdRevenueReports();  // the latest kReportsKept

    // Tests and settings: the attribution changes; once started, the callback hears it in
    // the next frame.
    static void ChangeAttribution(const AttributionRecord& record);

    static void Reset();
};

}  // namespace engine
