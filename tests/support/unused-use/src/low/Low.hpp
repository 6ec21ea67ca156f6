/*
 * Declares one function and includes nothing, so it stands alone.
 */
#pragma once

int Low();
