/*
 * Holds the one link transport that callers reach through PLink, beginning with a default whose
 * requests to offer, open or serve fail with a reason, so callers need no null check.
 */
#include "platform/link_transport.h"

namespace {
// Stands in until a real transport is installed: nothing links anywhere.
class NoLinks : public LinkTransport {
 public:
  std::string ClipboardLink() override { return ""; }
  bool OfferLink(const std::string&, std::string& error) override {
    error = "no link transport";
    return false;
  }
  bool OpenLink(const std::string&, const std::string&, std::string& error) override {
    error = "no link transport";
    return false;
  }
  void CloseLink() override {}
  bool StartSource(const std::string&, std::string& error) override {
    error = "no link transport";
    return false;
  }
  void StopSource() override {}
};
NoLinks g_none;
LinkTransport* g_transport = &g_none;
}  // namespace

// Null brings the default back. The pointer is not owned: a transport must outlive its use here.
void InstallLinkTransport(LinkTransport* transport) { g_transport = transport ? transport : &g_none; }
LinkTransport& PLink() { return *g_transport; }
