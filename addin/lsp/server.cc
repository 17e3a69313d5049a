// One request at a time: the search keeps state in statics, and a client
// waits for hovers anyway. Requests read ahead of the one being answered
// are held in order, so that a cancellation that came after them still
// counts.
#include <csignal>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <vector>

#include "addin/final_write.h"
#include "addin/lsp/documents.h"
#include "addin/lsp/framing.h"
#include "addin/lsp/line_codec.h"
#include "addin/lsp_command.h"
#include "addin/settings_file.h"
#include "addin/word_search.h"
#include "platform/files/files.h"

namespace addin::lsp {

namespace {

using Json = nlohmann::json;

// The codes from here to kInternalError are those of JSON-RPC 2.0; the next two belong to the
// Language Server Protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;

constexpr int kMessageError = 1;

// The editor's line buffer holds this much of a line.
constexpr size_t kLineHeld = 1599;
// As many items as the menu offers.
constexpr size_t kItemActions = 20;

// Thrown by a handler to refuse a request; handle turns it into the error reply.
struct RpcError {
  int code;
  std::string message;
};

// A file as last seen: a change of any of these means it was written.
struct Seen {
  std::string name;
  bool exists = false;
  platform::files::Status st;
  // Two missing files of one name are equal; their status was not filled in, so it is not
  // compared.
  bool operator==(const Seen& o) const {
    return name == o.name && exists == o.exists && (!exists || platform::files::same_state(st, o.st));
  }
};

Seen seen(const std::string& name) {
  Seen s;
  s.name = name;
  s.exists = !name.empty() && platform::files::status_of(name.c_str(), s.st);
  return s;
}

// All that lives from one message to the next. The Run and the host are only referred to, so the
// caller must keep them alive while the server runs.
struct Server {
  Server(Run& run, const ServerHost& h, int in_fd, int out_fd) : r(run), host(h), out(out_fd) { in.fd = in_fd; }
  Run& r;
  const ServerHost& host;
  Reader in;
  int out;
  Searches searches;
  KeptDictionaries kept;
  LineCodec codec;
  Encoding encoding = Encoding::kUtf16;
  bool initialized = false;
  bool shut_down = false;
  bool exited = false;
  std::map<std::string, Document> documents;
  bool settings_tried = false;
  bool settings_ok = false;
  // The rules file is noted by look_up after the search that read it, the settings file by
  // refresh.
  Seen settings, rules;
  std::set<std::string> told;  // messages shown, each once until the settings are read again
  std::deque<Json> ahead;      // messages read while looking for cancellations
  std::set<std::string> cancelled;
};

// Bytes that are not UTF-8 are replaced, because dump would otherwise throw. A failed write is not
// reported here; the main loop notices a lost client when its input ends.
void send(Server& sv, const Json& m) { write_message(sv.out, m.dump(-1, ' ', false, Json::error_handler_t::replace)); }

void reply(Server& sv, const Json& id, const Json& result) {
  send(sv, {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

void reply_error(Server& sv, const Json& id, int code, const std::string& message) {
  send(sv, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// A message of the search, once: a client shows each one as a window.
void tell(Server& sv, const std::string& sjis) {
  if (sjis.empty() || !sv.told.insert(sjis).second) return;
  send(sv, {{"jsonrpc", "2.0"},
            {"method", "window/showMessage"},
            {"params", {{"type", kMessageError}, {"message", "mirka: " + sv.codec.to_utf8(sjis)}}}});
}

// Reads the settings again when their file, or the rules file, is not as
// it was; the dictionaries notice their own changes when opened.
void refresh(Server& sv) {
  // Called before each search, so that an edited settings file takes effect without a restart.
  const Seen now = seen(find_settings_file().name);
  // settings_tried is needed for the first call: a Seen that was never filled equals that of an
  // empty file name, and the settings would not be tried at all.
  if (sv.settings_tried && now == sv.settings) {
    // When only the rules file changed, only the rules are dropped. The settings, the chain and
    // the open dictionaries stay.
    if (sv.searches.rules_read && !(seen(sv.rules.name) == sv.rules)) {
      sv.r.rules = Rules{};
      sv.searches.rules_read = false;
    }
    return;
  }
  sv.settings_tried = true;
  // Noted even when the start below fails, so broken settings are tried again only after their
  // file changes, not at every hover.
  sv.settings = now;
  sv.kept = KeptDictionaries{};
  sv.r.cfg = Settings{};
  sv.r.rules = Rules{};
  sv.searches = Searches{};
  sv.told.clear();
  // Takes away a message left from earlier, so that a failure below is told with its own text.
  sv.host.take_message();
  sv.settings_ok = start_searches(sv.r, Assembly::kAsWritten);
  if (!sv.settings_ok) tell(sv, sv.host.take_message());
}

// The reference points into the map of documents and holds until that document is closed.
const Document& document_of(const Server& sv, const Json& params) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto it = sv.documents.find(uri);
  if (it == sv.documents.end()) throw RpcError{kInvalidParams, "the document is not open: " + uri};
  return it->second;
}

// A missing or mistyped member throws a JSON exception, which handle answers as bad params.
Position position_of(const Json& p) { return {p.at("line").get<long long>(), p.at("character").get<long long>()}; }

Json position_json(long long line, long long character) { return {{"line", line}, {"character", character}}; }

// The word a run takes at a position, and its search.
struct Looked {
  bool found = false;
  WordResult w;
  long long line = 0;
  long long begin = 0, end = 0;  // the word, in the client's characters
};

// Params are never copied: a client's JSON may nest deeper than a copy's
// recursion should go.
Looked look_up(Server& sv, const Json& params, const Json& position) {
  const Document& d = document_of(sv, params);
  const Position p = position_of(position);
  Looked l;
  // A position outside the document finds nothing rather than being an error, so the client gets
  // an empty answer.
  if (p.line < 0 || p.line >= static_cast<long long>(d.lines.size()) || p.character < 0) return l;
  refresh(sv);
  if (!sv.settings_ok) return l;
  const std::string& text = d.lines[static_cast<size_t>(p.line)];
  const SjisLine line = sv.codec.to_sjis(text, kLineHeld);
  // The position goes from client characters to a UTF-8 byte and on to a Shift-JIS byte. In "あb",
  // character 1 is UTF-8 byte 3, which is column 2.
  const size_t column = LineCodec::sjis_offset(line, byte_of(text, p.character, sv.encoding));
  sv.r.kept = &sv.kept;
  // The rules file is noted only when this very search read it. Noting it after every search would
  // hide a change made since the rules were read.
  const bool had_rules = sv.searches.rules_read;
  l.w = search_in_line(sv.r, sv.searches, line.bytes, static_cast<unsigned>(column), sv.host.take_message);
  if (!had_rules && sv.searches.rules_read) sv.rules = seen(sv.r.rules.f_syn.data());
  if (!l.w.error.empty()) {
    tell(sv, l.w.error);
    return l;
  }
  if (!l.w.found || l.w.size <= 0) return l;
  // The way back, from a Shift-JIS byte to a client character. An offset past the end is held to
  // bytes.size(), which is still a valid index because source has one entry more.
  auto at = [&](int byte) {
    const size_t b = static_cast<size_t>(byte) < line.bytes.size() ? static_cast<size_t>(byte) : line.bytes.size();
    return character_of(text, line.source[b], sv.encoding);
  };
  l.found = true;
  l.line = p.line;
  l.begin = at(l.w.begin);
  l.end = at(l.w.begin + l.w.size);
  return l;
}

// Dictionary text in Markdown, shown as written.
std::string markdown(const std::string& s) {
  // Puts a backslash before each character that Markdown could take as markup, so "a*b" becomes
  // "a\*b". Going byte by byte is sound in UTF-8, where the bytes of longer characters are all
  // 0x80 or above.
  std::string out;
  for (const char c : s) {
    if (std::string_view("\\`*_[]<>|#").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Each hit gives a heading line with form, note, part, dictionary and key, followed by its words
// as a numbered list.
std::string hover_text(Server& sv, const Looked& l) {
  std::string md;
  auto add = [&](std::initializer_list<std::string_view> parts) {
    for (const std::string_view p : parts) md.append(p);
  };
  for (const Hit& h : l.w.hits) {
    // The leading newline leaves a blank line before the rule; directly under text, "---" would
    // make that text a heading.
    if (!md.empty()) add({"\n---\n\n"});
    add({"**", markdown(sv.codec.to_utf8(h.form)), "**"});
    if (!h.note.empty()) add({" ", markdown(sv.codec.to_utf8(h.note))});
    if (!h.part.empty()) add({" \xc2\xb7 *", markdown(sv.codec.to_utf8(h.part)), "*"});
    add({" \xc2\xb7 ", markdown(sv.codec.to_utf8(h.dict)), " (", h.key, ")\n\n"});
    // Counts only the words shown, so an empty one leaves no gap in the numbers.
    int k = 0;
    for (const std::string& item : h.words)
      if (!item.empty()) add({std::to_string(++k), ". ", markdown(sv.codec.to_utf8(item)), "\n"});
  }
  return md;
}

// Finding nothing answers with null, which the protocol takes as no hover.
Json hover(Server& sv, const Json& params) {
  const Looked l = look_up(sv, params, params.at("position"));
  if (!l.found) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", hover_text(sv, l)}}},
          {"range", {{"start", position_json(l.line, l.begin)}, {"end", position_json(l.line, l.end)}}}};
}

// The edit's range is empty and lies at the word's end, so the text goes in after the word and
// replaces nothing. The Mode setting chooses what is put around it.
Json write_action(Server& sv, const std::string& uri, const Looked& l, const std::string& title,
                  const std::string& sjis) {
  const ModeTexts m = mode_texts(sv.r.cfg.Mode);
  const std::string text = sv.codec.to_utf8(m.opening + sjis + m.closing);
  const Json at = position_json(l.line, l.end);
  Json edit = {{"range", {{"start", at}, {"end", at}}}, {"newText", text}};
  return {{"title", title}, {"kind", "refactor.rewrite"}, {"edit", {{"changes", {{uri, Json::array({edit})}}}}}};
}

// Only the start of the client's range counts. The first action writes the search's assembled text
// and is marked as preferred; one action for each single word follows.
Json code_action(Server& sv, const Json& params) {
  const Looked l = look_up(sv, params, params.at("range").at("start"));
  Json actions = Json::array();
  if (!l.found) return actions;
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  Json first = write_action(sv, uri, l, "Write the translation", l.w.text);
  first["isPreferred"] = true;
  actions.push_back(first);
  std::set<std::string> offered;
  for (const Hit& h : l.w.hits)
    for (const std::string& item : h.words) {
      // The insert comes last because it also records the item: an empty word or one past the
      // limit must not enter the set. A word that several hits share is offered once, and at most
      // 20 are.
      if (item.empty() || offered.size() == kItemActions || !offered.insert(item).second) continue;
      actions.push_back(write_action(sv, uri, l, "Write " + sv.codec.to_utf8(item), item));
    }
  return actions;
}

// Settles how positions are counted for the whole session. A second call is refused, since open
// documents may already have been edited under the first choice.
Json initialize(Server& sv, const Json& params) {
  if (sv.initialized) throw RpcError{kInvalidRequest, "initialize was sent already"};
  sv.initialized = true;
  // Each level is checked before it is entered, so a client that leaves out its capabilities or
  // sends them in another shape still gets an answer, with UTF-16.
  const Json* encodings = nullptr;
  if (params.is_object() && params.contains("capabilities")) {
    const Json& c = params["capabilities"];
    if (c.is_object() && c.contains("general") && c["general"].is_object() &&
        c["general"].contains("positionEncodings"))
      encodings = &c["general"]["positionEncodings"];
  }
  // UTF-8 is taken wherever it stands in the list, whatever the client's order. Without it UTF-16
  // stays, the protocol's default.
  if (encodings && encodings->is_array())
    for (const Json& e : *encodings)
      if (e == "utf-8") sv.encoding = Encoding::kUtf8;
  // Change 2 asks for incremental edits, which did_change applies; positionEncoding tells the
  // client which count was chosen.
  return {{"capabilities",
           {{"positionEncoding", sv.encoding == Encoding::kUtf8 ? "utf-8" : "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"hoverProvider", true},
            {"codeActionProvider", {{"codeActionKinds", {"refactor.rewrite"}}}}}},
          {"serverInfo", {{"name", "mirka"}, {"version", MIRKA_VERSION}}}};
}

Json initialized(Server& sv, const Json&) {
  refresh(sv);  // a problem of the settings is told at once
  return nullptr;
}

// Only sets the flag: later requests are refused, and the loop runs on until exit or the end of
// input.
Json shutdown(Server& sv, const Json&) {
  sv.shut_down = true;
  return nullptr;
}

// Opening a document that is already open replaces its text.
Json did_open(Server& sv, const Json& params) {
  const Json& d = params.at("textDocument");
  Document& doc = sv.documents[d.at("uri").get<std::string>()];
  set_text(doc, d.at("text").get<std::string>());
  return nullptr;
}

Json did_change(Server& sv, const Json& params) {
  const Json& d = params.at("textDocument");
  const auto it = sv.documents.find(d.at("uri").get<std::string>());
  if (it == sv.documents.end()) return nullptr;
  Document& doc = it->second;
  // The changes are applied in the order sent, since each range refers to the text that the one
  // before it left. A change without a range carries the whole text.
  for (const Json& c : params.at("contentChanges")) {
    const std::string text = c.at("text").get<std::string>();
    if (c.contains("range"))
      apply_change(doc, position_of(c["range"].at("start")), position_of(c["range"].at("end")), text, sv.encoding);
    else
      set_text(doc, text);
  }
  return nullptr;
}

// Closing a document that is not open does nothing.
Json did_close(Server& sv, const Json& params) {
  sv.documents.erase(params.at("textDocument").at("uri").get<std::string>());
  return nullptr;
}

// For methods that are accepted but need no work; a request for one gets null instead of an
// unknown method error.
Json nothing(Server&, const Json&) { return nullptr; }

using Handler = Json (*)(Server&, const Json& params);
struct Method {
  std::string_view name;
  Handler handle;
};

// The methods handle can dispatch. exit is not among them, because handle takes it before any
// other check on the server's state.
constexpr Method kMethods[] = {
    {"initialize", initialize},
    {"initialized", initialized},
    {"shutdown", shutdown},
    {"textDocument/didOpen", did_open},
    {"textDocument/didChange", did_change},
    {"textDocument/didClose", did_close},
    {"textDocument/didSave", nothing},
    {"textDocument/hover", hover},
    {"textDocument/codeAction", code_action},
    {"$/cancelRequest", nothing},  // taken as the messages are read
    {"$/setTrace", nothing},
    {"workspace/didChangeConfiguration", nothing},
};

const Method* method_named(std::string_view name) {
  for (const Method& m : kMethods)
    if (m.name == name) return &m;
  return nullptr;
}

// Fractions and null are refused. The same test guards the ids in cancellations, so both sides
// compare ids of the same kinds.
bool valid_id(const Json& id) { return id.is_number_integer() || id.is_string(); }

// The parsed message, or a parse error answered.
bool parse(Server& sv, const std::string& body, Json& m) {
  // With false as its last argument parse does not throw but returns a discarded value. The reply
  // has a null id, as the real one cannot be known.
  m = Json::parse(body, nullptr, false);
  if (!m.is_discarded()) return true;
  reply_error(sv, nullptr, kParseError, "the message is not JSON");
  return false;
}

// Reads what waits already, taking the cancellations out.
void read_ahead(Server& sv) {
  std::string body, why;
  while (input_waiting(sv.in)) {
    const Frame f = read_message(sv.in, body, why);
    // Messages already held are not lost at the end of input: the main loop empties ahead before
    // it reads again.
    if (f == Frame::kEnd) return;
    if (f == Frame::kBad) {
      reply_error(sv, nullptr, kInvalidRequest, why);
      continue;
    }
    Json m;
    if (!parse(sv, body, m)) continue;
    if (m.is_object() && m.contains("method") && m["method"] == "$/cancelRequest" && m.contains("params") &&
        m["params"].is_object() && m["params"].contains("id") && valid_id(m["params"]["id"])) {
      // The id is kept in its JSON form, so the number 1 and the string "1" stay different.
      sv.cancelled.insert(m["params"]["id"].dump());
      continue;
    }
    // Anything else that parsed is held, even if it is no valid request; handle answers it in its
    // turn.
    sv.ahead.push_back(std::move(m));
  }
}

// The checks run from the message's shape to the server's state and then to the method. Whatever a
// handler throws as an exception ends here as an error reply, so one bad message does not stop the
// server.
void handle(Server& sv, const Json& m) {
  if (!m.is_object() || !m.contains("method") || !m["method"].is_string()) {
    // A response to nothing we asked, or no message at all.
    if (m.is_object() && (m.contains("result") || m.contains("error"))) return;
    reply_error(sv, m.is_object() && m.contains("id") && valid_id(m["id"]) ? m["id"] : Json(nullptr), kInvalidRequest,
                "not a request: no method");
    return;
  }
  const std::string name = m["method"].get<std::string>();
  // A message without an id is a notification and gets no reply, not even when it fails.
  const bool request = m.contains("id");
  if (request && !valid_id(m["id"])) {
    reply_error(sv, nullptr, kInvalidRequest, "an id must be a number or a string");
    return;
  }
  const Json id = request ? m["id"] : Json(nullptr);
  // exit ends the server in any state, before initialize too.
  if (name == "exit") {
    sv.exited = true;
    return;
  }
  if (!sv.initialized && name != "initialize") {
    if (request) reply_error(sv, id, kServerNotInitialized, "initialize first");
    return;
  }
  // Notifications still pass after shutdown, and so does exit, which was taken above.
  if (sv.shut_down && request) {
    reply_error(sv, id, kInvalidRequest, "the server is shut down");
    return;
  }
  if (request) {
    // Done just before the work, so that a cancellation already sent can spare it. One that
    // arrives while the handler runs does not interrupt it.
    read_ahead(sv);
    // Erasing the id with the test lets a later request use the same id without being cancelled.
    if (sv.cancelled.erase(id.dump())) {
      reply_error(sv, id, kRequestCancelled, "cancelled");
      return;
    }
  }
  const Method* method = method_named(name);
  if (!method) {
    if (request) reply_error(sv, id, kMethodNotFound, "no such method: " + name);
    return;
  }
  // Gives params something to refer to when the message has none. A handler that needs a member
  // then throws, and the request is answered as bad params.
  static const Json kNoParams = Json::object();
  const Json& params = m.contains("params") ? m["params"] : kNoParams;
  // JSON exceptions derive from std::exception, so their clause must come before the general one.
  // RpcError derives from nothing and needs its own.
  try {
    Json result = method->handle(sv, params);
    if (request) reply(sv, id, result);
  } catch (const RpcError& e) {
    if (request) reply_error(sv, id, e.code, e.message);
  } catch (const Json::exception& e) {
    if (request) reply_error(sv, id, kInvalidParams, std::string("bad params: ") + e.what());
  } catch (const std::exception& e) {
    if (request) reply_error(sv, id, kInternalError, e.what());
  }
}

}  // namespace

// Runs until exit or the end of input, handling one message completely before the next is taken.
int serve(Run& r, int in, int out, const ServerHost& host) {
  // A client that went away ends the server at its next read, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  const auto server = std::make_unique<Server>(r, host, in, out);
  Server& sv = *server;
  std::string body, why;
  while (!sv.exited) {
    Json m;
    // Held messages came before whatever is still unread, so they go first to keep the client's
    // order.
    if (!sv.ahead.empty()) {
      m = std::move(sv.ahead.front());
      sv.ahead.pop_front();
    } else {
      const Frame f = read_message(sv.in, body, why);
      if (f == Frame::kEnd) break;
      if (f == Frame::kBad) {
        reply_error(sv, nullptr, kInvalidRequest, why);
        continue;
      }
      if (!parse(sv, body, m)) continue;
    }
    handle(sv, m);
  }
  // As the protocol asks, 0 only when shutdown came before exit. Input that ends without an exit
  // gives 1, even after a shutdown.
  return sv.shut_down && sv.exited ? 0 : 1;
}

}  // namespace addin::lsp
