/*
 * Keeps one creator factory in a function-local static that is built on first use. Register
 * replaces it, Unregister empties it, and Create calls it, or throws when it is empty.
 */
#include "ui/framework/UDestTableCreatorFactory.h"

#include <stdexcept>

namespace larkspan {
namespace {

TDestTableCreatorFactory::TFactory& Factory() {
  static TDestTableCreatorFactory::TFactory factory;
  return factory;
}

}  // namespace

// A later registration overwrites the earlier one; only one factory is ever held.
void TDestTableCreatorFactory::Register(TFactory factory) { Factory() = std::move(factory); }

void TDestTableCreatorFactory::Unregister() { Factory() = nullptr; }

bool TDestTableCreatorFactory::IsRegistered() { return static_cast<bool>(Factory()); }

std::unique_ptr<IDestTableCreator> TDestTableCreatorFactory::Create() {
  if (!Factory()) throw std::runtime_error(std::string("Can not find class type: ") + ClassName);
  return Factory()();
}

}  // namespace larkspan
