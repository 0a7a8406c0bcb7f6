// Where the link sockets of this user live, and the link clipboard that
// Copy Link and "vantorel-link copy" write and Paste Link reads.
//
// The folder is $XDG_RUNTIME_DIR/vantorel when XDG_RUNTIME_DIR names a
// folder of this user that nobody else may enter, else vantorel-<uid> in
// the temporary folder ($TMPDIR, else /tmp). Either is created with mode
// 0700 and checked before use: a folder that is a symbolic link, belongs to
// another user or lets others in is refused, so no other user can take a
// socket name first or read a link text.
#pragma once
#include <cstdint>
#include <string>

// The folder (created when missing), or empty with the reason in `error`.
std::string LinkFolder(std::string& error);
// The socket path of a topic "application|topic", or empty with the reason.
std::string LinkSocketPath(const std::string& topic, std::string& error);
// The topic a socket file name stands for, empty when the name is not one
// of this user's link sockets (for listing the served topics).
std::string TopicOfSocketName(const std::string& name, unsigned uid);

// The link clipboard: the last link text offered ("application|topic!item").
bool WriteLinkClipboard(const std::string& link, std::string& error);
// The text and the time it was written (ms since the epoch); false when none.
bool ReadLinkClipboard(std::string& link, int64_t& writtenMs);
