// Enumeration of network resources: an enumeration is opened on a container
// (or the top of the network), read in batches of records into a caller's
// buffer and closed. What the network holds comes from the installed
// network provider (network_provider.h).
#pragma once

#include "platform/base/scalar_types.h"
#include "platform/base/win_errors.h"

inline constexpr DWORD RESOURCE_CONNECTED = 1;
inline constexpr DWORD RESOURCE_GLOBALNET = 2;
inline constexpr DWORD RESOURCE_REMEMBERED = 3;

inline constexpr DWORD RESOURCETYPE_ANY = 0;
inline constexpr DWORD RESOURCETYPE_DISK = 1;
inline constexpr DWORD RESOURCETYPE_PRINT = 2;

inline constexpr DWORD RESOURCEUSAGE_CONNECTABLE = 1;
inline constexpr DWORD RESOURCEUSAGE_CONTAINER = 2;
inline constexpr DWORD RESOURCEUSAGE_ALL = 0;

inline constexpr DWORD RESOURCEDISPLAYTYPE_GENERIC = 0;
inline constexpr DWORD RESOURCEDISPLAYTYPE_DOMAIN = 1;
inline constexpr DWORD RESOURCEDISPLAYTYPE_SERVER = 2;
inline constexpr DWORD RESOURCEDISPLAYTYPE_SHARE = 3;
inline constexpr DWORD RESOURCEDISPLAYTYPE_FILE = 4;
inline constexpr DWORD RESOURCEDISPLAYTYPE_GROUP = 5;
inline constexpr DWORD RESOURCEDISPLAYTYPE_NETWORK = 6;
inline constexpr DWORD RESOURCEDISPLAYTYPE_ROOT = 7;

inline constexpr DWORD NO_ERROR = 0;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_NO_NETWORK = 1222;

// One resource. The texts point into the buffer the record was read into;
// an absent text is null.
struct NETRESOURCEW {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPWSTR lpLocalName;
  LPWSTR lpRemoteName;
  LPWSTR lpComment;
  LPWSTR lpProvider;
};

using HNETENUM = struct NetEnumeration*;

// Opens an enumeration of the children of `start` (null: the top of the
// network). Only the global network is browsed; `type` and `usage` narrow
// the records returned (usage: connectable or container resources).
DWORD WNetOpenEnumW(DWORD scope, DWORD type, DWORD usage, const NETRESOURCEW* start, HNETENUM* enumeration);

// Reads up to *count records (0xFFFFFFFF: as many as fit) into `buffer` of
// *bufferSize bytes: the records first, their texts behind them. NO_ERROR
// with *count set; ERROR_NO_MORE_ITEMS when none remain; ERROR_MORE_DATA
// with *bufferSize set to the size one record needs when not even one fits.
DWORD WNetEnumResourceW(HNETENUM enumeration, DWORD* count, void* buffer, DWORD* bufferSize);

DWORD WNetCloseEnum(HNETENUM enumeration);
