/*
 * Finds the name of an error number in one constant table, scanning from the front until a number
 * matches. The table stands apart from the enum, so a code added there needs a row here too, or
 * its name comes out empty.
 */
#include "protocol/ErrorCode.hpp"

#include <array>
#include <utility>

namespace protocol {
namespace {

// The size is written out and must follow the rows: too small does not compile, and too large adds
// rows at the end with value 0 and an empty name.
constexpr std::array<std::pair<ErrorCode, std::string_view>, 26> kNames{{
    {ErrorCode::Success, "Success"},
    {ErrorCode::ConnectionError, "ConnectionError"},
    {ErrorCode::JsonParseError, "JsonParseError"},
    {ErrorCode::UnkownError, "UnkownError"},
    {ErrorCode::InvalidParams, "InvalidParams"},
    {ErrorCode::AccountNotFound, "AccountNotFound"},
    {ErrorCode::AccountBanned, "AccountBanned"},
    {ErrorCode::InvalidTitleId, "InvalidTitleId"},
    {ErrorCode::PlayerNotInGame, "PlayerNotInGame"},
    {ErrorCode::NameNotAvailable, "NameNotAvailable"},
    {ErrorCode::InvalidRequest, "InvalidRequest"},
    {ErrorCode::NotAuthenticated, "NotAuthenticated"},
    {ErrorCode::APINotEnabledForGameClientAccess, "APINotEnabledForGameClientAccess"},
    {ErrorCode::NotAuthorized, "NotAuthorized"},
    {ErrorCode::InvalidSessionTicket, "InvalidSessionTicket"},
    {ErrorCode::InternalServerError, "InternalServerError"},
    {ErrorCode::ServiceUnavailable, "ServiceUnavailable"},
    {ErrorCode::InvalidContentType, "InvalidContentType"},
    {ErrorCode::KeyLengthExceeded, "KeyLengthExceeded"},
    {ErrorCode::DataLengthExceeded, "DataLengthExceeded"},
    {ErrorCode::TooManyKeys, "TooManyKeys"},
    {ErrorCode::DeleteKeyConflict, "DeleteKeyConflict"},
    {ErrorCode::ProfaneDisplayName, "ProfaneDisplayName"},
    {ErrorCode::StatisticValueAggregationOverflow, "StatisticValueAggregationOverflow"},
    {ErrorCode::ScoreNotVerified, "ScoreNotVerified"},
    {ErrorCode::VerificationBusy, "VerificationBusy"},
}};

}  // namespace

// Takes a plain int, so a number that matches no enumerator may be passed: 1058 gives
// "NameNotAvailable", 1059 an empty view. The views point at literals and stay valid.
std::string_view ErrorCodeName(int code) {
  for (const auto& [value, name] : kNames) {
    if (static_cast<int>(value) == code) return name;
  }
  return {};
}

}  // namespace protocol
