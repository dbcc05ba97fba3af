// A single-instance window that is loaded on first use and destroyed by Unload: any use of a
// member of an unloaded form loads it, hidden, with its design values. So that a call shows
// whether it may load, there is no operator->: get() loads, ifLoaded() never does.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace somorea {

template <typename Form>
class Loadable {
 public:
  // onLoad runs once the form is in place, so that the form's load step may use it.
  explicit Loadable(std::function<std::unique_ptr<Form>()> load,
                    std::function<void(Form&)> onLoad = nullptr)
      : load_(std::move(load)), onLoad_(std::move(onLoad)) {}

  // The form, loaded first when it is not.
  Form& get() {
    if (!form_) {
      form_ = load_();
      if (onLoad_) onLoad_(*form_);
    }
    return *form_;
  }
  // The form when it is loaded; nothing otherwise.
  Form* ifLoaded() const { return form_.get(); }

  void Unload() { form_.reset(); }

 private:
  std::function<std::unique_ptr<Form>()> load_;
  std::function<void(Form&)> onLoad_;
  std::unique_ptr<Form> form_;
};

}  // namespace somorea
