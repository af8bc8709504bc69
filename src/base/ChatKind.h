#pragma once

namespace halyx {

// The three kinds of chat window.
enum class ChatKind { Channel = 0, PrivateChat = 1, DccChat = 2 };

} // namespace halyx
