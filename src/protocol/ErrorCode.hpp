#pragma once

#include <string_view>

namespace protocol {

// The game backend's error codes that the game's client and the bundled backend meet, with the
// backend's own numbers. ConnectionError and JsonParseError never come from the backend: the client
// uses them for a call that got no answer and for an answer it could not read.
enum class ErrorCode : int {
  Success = 0,
  ConnectionError = 2,
  JsonParseError = 3,
  UnkownError = 500,  // sic: the backend's own spelling
  InvalidParams = 1000,
  AccountNotFound = 1001,
  AccountBanned = 1002,
  InvalidTitleId = 1004,
  PlayerNotInGame = 1033,
  NameNotAvailable = 1058,
  InvalidRequest = 1071,
  NotAuthenticated = 1074,
  APINotEnabledForGameClientAccess = 1082,
  NotAuthorized = 1089,
  InvalidSessionTicket = 1100,
  InternalServerError = 1110,
  ServiceUnavailable = 1123,
  InvalidContentType = 1144,
  KeyLengthExceeded = 1145,
  DataLengthExceeded = 1146,
  TooManyKeys = 1147,
  DeleteKeyConflict = 1187,
  ProfaneDisplayName = 1234,
  StatisticValueAggregationOverflow = 1308,
  // The bundled backend's own: a challenge score whose replay did not reproduce it, and a verifier
  // too busy to take one more (the caller tries again later).
  ScoreNotVerified = 1400,
  VerificationBusy = 1401,
};

// The name the backend gives a code ("NameNotAvailable"); empty for a number it is not known by.
std::string_view ErrorCodeName(int code);

}  // namespace protocol
