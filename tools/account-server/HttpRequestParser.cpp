/*
 * Parses one HTTP/1.0 or 1.1 request from the front of a buffer without changing it, returning a
 * result that waits for more bytes, fails with a status and message, or completes with the number
 * of bytes it took. The head's size is checked before anything is parsed, then the request line
 * and each header line are checked character by character. Chunked bodies are refused, keep-alive
 * follows from the version and the Connection header, and the body is returned only once all
 * Content-Length bytes are present. The caller erases `consumed` bytes and calls again for the
 * next pipelined request.
 */
#include "HttpRequestParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace corvanta::account {

namespace {

constexpr std::string_view kCrlf = "\r\n";

// The token characters of HTTP: letters, digits and this punctuation.
bool isTokenChar(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)) != 0)
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Visible ASCII only, so a space, CR, LF or high byte in the target fails.
bool isTargetChar(char c)
{
    return c > 0x20 && c < 0x7f;
}

// Tab and bytes from 0x20 up, DEL excluded, so a stray CR or LF inside a header value fails.
bool isFieldValueChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return c == '\t' || (byte >= 0x20 && byte != 0x7f);
}

std::string_view trimWhiteSpace(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
        [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

/// True when the comma-separated header value lists `token` (case-insensitive).
bool listsToken(std::string_view value, std::string_view token)
{
    // "Keep-Alive, Upgrade" lists "keep-alive"; `token` must be lower-case, since only the item is
    // lower-cased.
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view item = trimWhiteSpace(value.substr(0, comma));
        if (lowerCase(item) == token)
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

HttpParseResult failure(int status, std::string message)
{
    HttpParseResult result;
    result.kind = HttpParseResult::Kind::Failed;
    result.errorStatus = status;
    result.errorMessage = std::move(message);
    return result;
}

HttpParseResult malformed()
{
    return failure(400, "请求格式不正确");
}

// Digits only, so signs and spaces fail; at most 18 digits keeps the value below 10^18, which a
// 64-bit `size_t` holds without overflow.
std::optional<std::size_t> parseLength(std::string_view text)
{
    if (text.empty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::size_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The target lies between the first and the last space, so a target containing a space fails the
// character check; "GET /a?b=1 HTTP/1.1" gives path "/a".
bool parseRequestLine(std::string_view line, HttpRequest& request, bool& http10)
{
    const std::size_t firstSpace = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace)
        return false;
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method) || target.empty() || target.front() != '/'
        || !std::all_of(target.begin(), target.end(), isTargetChar))
        return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return false;
    http10 = version == "HTTP/1.0";
    request.method = std::string(method);
    request.target = std::string(target);
    request.path = std::string(target.substr(0, target.find('?')));
    return true;
}

} // namespace

HttpParseResult parseHttpRequest(std::string_view buffer, const HttpLimits& limits)
{
    const std::size_t headEnd = buffer.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) {
        if (buffer.size() > limits.maxHeaderBytes)
            return failure(431, "请求头过大");
        // A bare LF can never become valid: fail now rather than when the size limit is reached.
        const std::size_t lf = buffer.find('\n');
        // "GET / HTTP/1.1\n" fails at once instead of after `maxHeaderBytes` bytes.
        if (lf != std::string_view::npos && (lf == 0 || buffer[lf - 1] != '\r'))
            return malformed();
        // A default result, which callers read as waiting for more bytes.
        return {};
    }
    const std::size_t bodyStart = headEnd + 4;
    // The head's size includes the blank line, so with `maxHeaderBytes` 8192 the head may end at
    // most at byte 8192.
    if (bodyStart > limits.maxHeaderBytes)
        return failure(431, "请求头过大");

    HttpParseResult result;
    HttpRequest& request = result.request;
    // Lines split at CRLF; a stray CR or LF left inside a line fails the character checks below.
    std::string_view head = buffer.substr(0, headEnd);

    // npos when the head is only the request line; the header loop then does not run.
    std::size_t lineEnd = head.find(kCrlf);
    bool http10 = false;
    if (!parseRequestLine(head.substr(0, lineEnd), request, http10))
        return malformed();

    std::optional<std::size_t> contentLength;
    bool chunked = false;
    // Each round drops the line before it; the last header line has no CRLF left, so `lineEnd`
    // becomes npos and ends the loop.
    while (lineEnd != std::string_view::npos) {
        head.remove_prefix(lineEnd + kCrlf.size());
        lineEnd = head.find(kCrlf);
        const std::string_view line = head.substr(0, lineEnd);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return malformed();
        const std::string_view rawValue = line.substr(colon + 1);
        if (!std::all_of(rawValue.begin(), rawValue.end(), isFieldValueChar))
            return malformed();
        std::string name = lowerCase(line.substr(0, colon));
        const std::string_view value = trimWhiteSpace(rawValue);
        if (name == "content-length") {
            const std::optional<std::size_t> length = parseLength(value);
            // Repeated Content-Length headers are accepted only when they agree.
            if (!length || (contentLength && *contentLength != *length))
                return malformed();
            contentLength = length;
        } else if (name == "transfer-encoding") {
            // Any Transfer-Encoding header is treated as chunked, whatever its value.
            chunked = true;
        }
        request.headers.emplace_back(std::move(name), std::string(value));
    }
    if (chunked)
        return failure(501, "不支持分块传输的请求，请提供 Content-Length");

    const std::string_view connection = request.header("connection");
    // HTTP/1.0 keeps the connection only when asked to; HTTP/1.1 keeps it unless told to close.
    request.keepAlive = http10 ? listsToken(connection, "keep-alive") : !listsToken(connection, "close");

    const std::size_t bodyLength = contentLength.value_or(0);
    // Checked on the declared length, so an oversized body fails before it arrives.
    if (bodyLength > limits.maxBodyBytes)
        return failure(413, "请求内容过大");
    result.headersComplete = true;
    // Returned with `headersComplete` set, which lets the connection answer "100 Continue".
    if (buffer.size() - bodyStart < bodyLength)
        return result;
    request.body = std::string(buffer.substr(bodyStart, bodyLength));
    result.kind = HttpParseResult::Kind::Complete;
    result.consumed = bodyStart + bodyLength;
    return result;
}

} // namespace corvanta::account
