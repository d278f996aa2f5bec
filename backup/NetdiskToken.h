#pragma once
#include "backup/TransferSettings.h"

#include "platform/net/HttpClient.h"

#include <QUrl>

namespace arap {

/// A request to the cloud disk's token, precreate and create addresses: its connection and
/// answer time-outs, accepted types and user agent; `form` makes it a POST.
net::HttpRequest NetdiskRequest(const TransferSettings& settings, const QString& url);

/// The URL query value of a text: its UTF-8 bytes percent-encoded.
QString QueryValue(const QString& text);

/// The page of the cloud disk's OAuth host where the operator logs in and is shown the
/// authorisation code to type into the settings ("获取授权码："): the application key as the
/// client, the application id as the device, every value percent-encoded.
QUrl NetdiskAuthorizePage(const NetdiskSettings& settings);

/// GETs `url` with the cloud-disk request settings and returns the answer's body as UTF-8
/// text. A failed request is logged under "S_10002" (secrets hidden) and gives an empty text,
/// its reason (secrets hidden) in `failure` when one is given.
QString HttpGetText(const TransferSettings& settings, const QString& url,
                    QString* failure = nullptr);

/// Asks the token address for a token pair: `grant` 0 exchanges the authorization code, any
/// other value renews with `token->refreshToken`. On success writes the four keys to config.ini
/// in one write (tokens protected; IniFile::writeStrings, so no reader and no stopped program
/// ever leaves a new access token beside the old refresh token), fills `token` (the time of
/// storing from the clock) and returns an empty text; otherwise returns the operator's text
/// beginning with "获取Token失败！" and leaves `token` as it was. Never throws.
QString GetNetdiskToken(const TransferSettings& settings, int grant, NetdiskToken* token);

} // namespace arap
