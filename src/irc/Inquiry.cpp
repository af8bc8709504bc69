/*
 * Maps inquiry kinds and purposes to their lower-case protocol names and back, using two fixed
 * tables searched in order. Names are matched without case, so "IgnoreP" parses as
 * IgnorePermanent. The purpose table also carries how long each ignore purpose keeps a user
 * ignored. A value of -1 marks purposes that are not ignores, while 0 means for good, the same as
 * IgnoreList::permanent.
 */
#include "irc/Inquiry.h"

#include <array>
#include <utility>

namespace halyx {

namespace {

// The array's size must equal the number of rows listed, or the leftover rows are
// value-initialised.
const std::array<std::pair<InquiryKind, const char16_t *>, 8> kindNames{{
    {InquiryKind::Whois, u"whois"},
    {InquiryKind::Names, u"names"},
    {InquiryKind::DnsUserhost, u"dnsuserhost"},
    {InquiryKind::Dns, u"dns"},
    {InquiryKind::Version, u"version"},
    {InquiryKind::Time, u"time"},
    {InquiryKind::Ping, u"ping"},
    {InquiryKind::BanList, u"banlist"},
}};

struct PurposeRow
{
    InquiryPurpose purpose;
    const char16_t *name;
    int ignoreMinutes; // -1: not an ignore
};

const std::array<PurposeRow, 10> purposes{{
    {InquiryPurpose::Display, u"display", -1},
    {InquiryPurpose::Radar, u"radar", -1},
    {InquiryPurpose::Ignore5, u"ignore5", 5},
    {InquiryPurpose::Ignore10, u"ignore10", 10},
    {InquiryPurpose::Ignore30, u"ignore30", 30},
    {InquiryPurpose::Ignore60, u"ignore60", 60},
    {InquiryPurpose::IgnorePermanent, u"ignorep", 0},
    {InquiryPurpose::KickBan, u"kickban", -1},
    {InquiryPurpose::Ban, u"ban", -1},
    {InquiryPurpose::GetBanList, u"getbanlist", -1},
}};

} // namespace

QString inquiryKindName(InquiryKind kind)
{
    for (const auto &[value, name] : kindNames)
        if (value == kind)
            return QString::fromUtf16(name);
    return QString();
}

std::optional<InquiryKind> inquiryKindFromName(const QString &text)
{
    // Each row's name is converted to a QString per comparison; with eight rows, a linear scan is
    // enough.
    for (const auto &[value, name] : kindNames)
        if (text.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

QString inquiryPurposeName(InquiryPurpose purpose)
{
    for (const PurposeRow &row : purposes)
        if (row.purpose == purpose)
            return QString::fromUtf16(row.name);
    return QString();
}

std::optional<InquiryPurpose> inquiryPurposeFromName(const QString &text)
{
    for (const PurposeRow &row : purposes)
        if (text.compare(QString::fromUtf16(row.name), Qt::CaseInsensitive) == 0)
            return row.purpose;
    return std::nullopt;
}

std::optional<int> ignoreMinutes(InquiryPurpose purpose)
{
    // Rows marked -1 are skipped, so Display, Radar, KickBan, Ban and GetBanList give nothing,
    // while IgnorePermanent gives 0.
    for (const PurposeRow &row : purposes)
        if (row.purpose == purpose && row.ignoreMinutes >= 0)
            return row.ignoreMinutes;
    return std::nullopt;
}

} // namespace halyx
