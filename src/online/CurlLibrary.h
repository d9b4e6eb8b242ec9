#pragma once

#include <curl/curl.h>

// The libcurl calls the game makes, bound when the first transfer starts rather than when the
// program loads: libcurl brings in the TLS, LDAP, SSH and Kerberos libraries, some 5 MB of
// resident memory that a game without a server address never uses. Without libcurl every
// call fails as libcurl's own calls fail (no handle, an error code), and the log says so once.
struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
    CURLcode (*easyPerform)(CURL* easy);
    void (*easyCleanup)(CURL* easy);
    const char* (*easyStrerror)(CURLcode code);
    CURLM* (*multiInit)();
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiPerform)(CURLM* multi, int* running);
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* left);
    CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
    CURLMcode (*multiWakeup)(CURLM* multi);
    CURLMcode (*multiCleanup)(CURLM* multi);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
};

// The calls, loading libcurl on first use (thread-safe); `available` tells whether it loaded.
const CurlLibrary& libcurl();
bool libcurlAvailable();
