/*
 * Applies the command line's overrides to the loaded configuration; DeriveFlags needs the config
 * in place, and RefreshOffered needs both the config and the flags.
 */
#include "setup/kit/setup_context.h"

namespace paxly::setup {

void ReloadSystemConfig(SetupContext& context) {
  context.config = LoadSystemConfigForSetup(context.directory);
  if (context.wildcat_home_override) context.config.WildcatHome = *context.wildcat_home_override;
}

void DeriveFlags(SetupContext& context) {
  // The type override goes into a copy, so context.config keeps the stored BbsType.
  SystemConfig typed = context.config;
  if (context.bbs_type_override) typed.BbsType = *context.bbs_type_override;
  context.flags = SetupBbsFlags(typed);
}

bool RefreshOffered(const SetupContext& context) {
  const std::string& home = context.config.WildcatHome;
  return !home.empty() && home != "\\" && context.flags.Wildcat3;
}

}  // namespace paxly::setup
