#include "qt/link.h"
#include "qt/program_module.h"

#include <cstdio>

namespace pqt {

namespace {

Tlink_endpoint_maker endpoint_maker = nullptr;

// Stands in when no endpoint can be made: links with nobody.
class Tno_endpoint : public Ilink_endpoint {
public:
  explicit Tno_endpoint(QString problem) : problem_(std::move(problem)) {}
  uint32_t handle() const override { return 0; }
  QString problem() const override { return problem_; }
  bool post(uint32_t, uint32_t, uint32_t, int32_t) override { return false; }
  bool send(uint32_t, uint32_t, uint32_t, int32_t, int) override { return false; }
  int broadcast(uint32_t, uint32_t, int32_t, int) override { return 0; }

private:
  QString problem_;
};

}  // namespace

void set_link_endpoint_maker(Tlink_endpoint_maker maker) { endpoint_maker = maker; }

std::unique_ptr<Ilink_endpoint> make_link_endpoint() {
  if (!endpoint_maker) {
    QString why;
    endpoint_maker = module_function<Tlink_endpoint_maker>(LINK_MODULE, "benchora_link_endpoint", &why);
    if (!endpoint_maker) {
      const QString problem = "The link's module could not be loaded (" + why +
                              "): this program links with no other program.";
      std::fprintf(stderr, "%s\n", qPrintable(problem));
      return std::make_unique<Tno_endpoint>(problem);
    }
  }
  return std::unique_ptr<Ilink_endpoint>(endpoint_maker());
}

}  // namespace pqt
