#!/usr/bin/python3
"""A Modbus RTU slave from an outside implementation (pymodbus), for interoperability tests.

Usage: pymodbus_rtu_server.py DEVICE BAUD SLAVE
Holding registers 0..99 hold 1000 + their address; every register can be written.
"""
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer


def main():
    device, baud, slave = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    logging.basicConfig(level=logging.ERROR)
    registers = ModbusSequentialDataBlock(0, [1000 + i for i in range(100)])
    store = ModbusSlaveContext(hr=registers, zero_mode=True)
    context = ModbusServerContext(slaves={slave: store}, single=False)
    StartSerialServer(context=context, framer=ModbusRtuFramer, port=device, baudrate=baud,
                      bytesize=8, parity="N", stopbits=1, timeout=0.05)


if __name__ == "__main__":
    main()
