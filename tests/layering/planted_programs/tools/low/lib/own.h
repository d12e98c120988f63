// In a subfolder of its layer, found by its bare name.
#pragma once
