/*
 * Translates libcurl's result codes into WinHTTP numbers through one switch, in which several curl
 * codes may share a number.
 */
#include "http/errors.h"

#include <curl/curl.h>

namespace platform::http
{

// The plain int keeps curl's headers out of errors.h; the cast below restores the enum for the
// case labels.
std::uint32_t errorFromCurl(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode))
    {
    case CURLE_OK:
        return 0;
    case CURLE_OPERATION_TIMEDOUT:
        return kErrorTimeout;
    case CURLE_URL_MALFORMAT:
        return kErrorInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kErrorUnrecognizedScheme;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return kErrorNameNotResolved;
    // The result when a progress callback returns nonzero, as Transfer's does after a cancel.
    case CURLE_ABORTED_BY_CALLBACK:
        return kErrorOperationCancelled;
    case CURLE_COULDNT_CONNECT:
        return kErrorCannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    // The body ended before its announced length, so this counts as a broken connection.
    case CURLE_PARTIAL_FILE:
        return kErrorConnectionError;
    // The server dropped the request without a word, as a stale keep-alive connection does:
    // the request may go out again.
    case CURLE_GOT_NOTHING:
        return kErrorResendRequest;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return kErrorInvalidServerResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return kErrorSecureFailure;
    // CURLE_WRITE_ERROR lands here too, but Transfer::exchange answers for a receiver that stopped
    // the run before it asks for a translation.
    default:
        return kErrorInternal;
    }
}

} // namespace platform::http
